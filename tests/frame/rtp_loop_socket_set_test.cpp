// The RTP loop keeps its set of media sockets across passes: a port that
// opens its sockets while the loop runs is served, its sockets leave the set
// when it is released (a socket that takes their descriptor number is not
// read), a socket opened without being announced is still found and logged,
// and the loop leaves no descriptor behind when it ends; a released port's
// set reused by a later port brings it nothing sent before the take, and
// joins the set again without asking the kernel, while the sockets that
// replace a set closed for good are added anew. Each
// runs with the RTP sockets read through the ring's standing receives (they
// are then not in the epoll set) and with the ring's receives refused.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

#include "core_loop_wait.h"
#include "frame/process.h"
#include "frame/rtp_watch.h"
#include "frame/server_core.h"
#include "media/call_port.h"
#include "media/rtp_socket_pool.h"
#include "settings/settings.h"
#include "tests/common/daemon_runner.h"
#include "net/udp_ring.h"
#include "net/ip_families.h"
#include "runtime/timeout.h"
#include "tests/common/log_capture.h"
#include "tests/common/ports.h"

namespace rtp_loop_socket_set {

std::string link_of(const std::string& path)
{
    char target[256];
    ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, (size_t)n) : std::string();
}

// Every descriptor of this process, and the epoll sets among them.
std::vector<int> open_descriptors(bool epoll_only)
{
    std::vector<int> out;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return out;
    int own = dirfd(dir);
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.' || atoi(e->d_name) == own)
            continue;
        int fd = atoi(e->d_name);
        if (!epoll_only || link_of("/proc/self/fd/" + std::to_string(fd)) == "anon_inode:[eventpoll]")
            out.push_back(fd);
    }
    closedir(dir);
    return out;
}

// The descriptors registered in the epoll sets of this process, as the
// kernel lists them ("tfd: <fd> ...").
std::vector<int> watched_descriptors()
{
    std::vector<int> out;
    for (int set : open_descriptors(true)) {
        std::ifstream info("/proc/self/fdinfo/" + std::to_string(set));
        for (std::string word; info >> word;)
            if (word == "tfd:") {
                int fd = -1;
                info >> fd;
                out.push_back(fd);
            }
    }
    return out;
}

bool is_watched(int fd)
{
    for (int w : watched_descriptors())
        if (w == fd)
            return true;
    return false;
}

std::atomic<int> passes_seen{0};
void count_pass()
{
    passes_seen++;
}

// An RTP packet with the payload; the sequence number differs per path, as
// a port slot taken again keeps the sequence it saw last.
std::string datagram_with(const std::string& payload, bool second_path)
{
    std::string d = std::string("\x80\x00\x00\x01\x00\x00\x00\xa0\x12\x34\x56\x78", 12) + payload;
    d[3] = second_path ? 101 : 1;
    return d;
}

bool any_line_contains(const std::string& part)
{
    for (const std::string& line : log_capture_lines())
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

struct receive_path {
    bool refuse_receives;
    const char* name;
};

const receive_path receive_paths[] = {{false, "ring"}, {true, "recvmmsg"}};

class rtp_loop_socket_set_test : public ::testing::TestWithParam<receive_path> {
protected:
    std::atomic<bool> stop{false};
    std::thread loop;
    timeout waker, pass_job;
    bool saved_ipv6 = system_ipv6;
    int peer = -1;

    void SetUp() override
    {
        mutexes_disabled = false;
        log_capture_start();
        set_log_category(2, true);
        // The IPv4 pair alone: loopback here may have no IPv6.
        system_ipv6 = false;
        udp_ring_refuse_receives = GetParam().refuse_receives;
        int peer_port = 0;
        peer = loopback_udp_socket(peer_port);
    }
    void TearDown() override
    {
        stop_loop();
        udp_ring_refuse_receives = false;
        system_ipv6 = saved_ipv6;
        close(peer);
    }
    void start_loop() { loop = std::thread([this] { run_rtp_loop(&stop); }); }
    void stop_loop()
    {
        if (!loop.joinable())
            return;
        stop_rtp_loop(loop, stop, waker);
        srv_run_mutex.lock();
        pass_job.cancel();
        srv_run_mutex.unlock();
    }
    // The loop said its RTP sockets stand on the ring (not in the epoll set).
    static bool received_through_ring() { return any_line_contains("RTP loop: media received through io_uring"); }
    // Returns after the loop finished at least one whole pass begun after
    // this call: a job armed now fires in a pass that reads the sockets
    // ready with it, the second one in a later pass.
    bool whole_pass_done()
    {
        for (int i = 0; i < 2; i++) {
            int before = passes_seen.load();
            srv_run_mutex.lock();
            pass_job.set(&rtp_thread_queue, rtimestamp(), callback(count_pass));
            srv_run_mutex.unlock();
            if (!wait_under_srv_lock([&] { return passes_seen.load() > before; }))
                return false;
        }
        return true;
    }
    static int open_late_port(const char* call_id)
    {
        srv_run_mutex.lock();
        int slot = allocate_call_port(str(call_id), str("late-tag"));
        if (slot >= 0)
            call_port::open_rtp_sockets(call_ports[slot]);
        srv_run_mutex.unlock();
        return slot;
    }
};

TEST_P(rtp_loop_socket_set_test, port_opened_while_running_is_served_and_released_sockets_leave_the_set)
{
    start_loop();
    ASSERT_TRUE(whole_pass_done());
    int slot = open_late_port("late-open-call");
    ASSERT_GE(slot, 0);
    call_port& port = call_ports[slot];
    srv_run_mutex.lock();
    ASSERT_TRUE(port.ipv4);
    int rtp_fd = port.rtp4.fd(), rtcp_fd = port.rtcp4.fd();
    int rtp_port = port.rtp4.get_port();
    uint32_t before = port.rx_packets;
    srv_run_mutex.unlock();

    udp_send_to(peer, rtp_port, datagram_with("late", GetParam().refuse_receives));
    EXPECT_TRUE(wait_under_srv_lock([&] { return port.rx_packets == before + 1; }));
    if (GetParam().refuse_receives) {
        EXPECT_FALSE(received_through_ring());
    }
    EXPECT_EQ(is_watched(rtp_fd), !received_through_ring());
    EXPECT_TRUE(is_watched(rtcp_fd));

    srv_run_mutex.lock();
    call_port::release(slot);
    srv_run_mutex.unlock();
    EXPECT_FALSE(is_watched(rtp_fd));
    EXPECT_FALSE(is_watched(rtcp_fd));
    // After a pass the released socket holds its port no longer (a standing
    // receive would keep it open in the kernel).
    ASSERT_TRUE(whole_pass_done());
    int again = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons((uint16_t)rtp_port);
    EXPECT_EQ(bind(again, (sockaddr*)&a, sizeof a), 0) << "port " << rtp_port << " still held";
    close(again);

    // A plain socket most likely takes the descriptor number the port's RTP
    // socket had; nobody announced it, so the loop must leave its datagram alone.
    int stranger_port = 0;
    int stranger = loopback_udp_socket(stranger_port);
    ASSERT_GE(stranger, 0);
    udp_send_to(peer, stranger_port, "not for the loop");
    ASSERT_TRUE(whole_pass_done());
    pollfd p = {stranger, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 0), 1);
    EXPECT_FALSE(is_watched(stranger));
    close(stranger);
    EXPECT_FALSE(any_line_contains("opened unannounced"));
}

TEST_P(rtp_loop_socket_set_test, socket_opened_unannounced_is_found_by_the_walk_and_logged)
{
    start_loop();
    ASSERT_TRUE(whole_pass_done());
    srv_run_mutex.lock();
    int slot = allocate_call_port(str("unannounced-call"), str("quiet-tag"));
    ASSERT_GE(slot, 0);
    call_port& port = call_ports[slot];
    // Opened behind the announcing code's back.
    port.rtp4.open(0, str((u8)127, (u8)0, (u8)0, (u8)1), true);
    port.ipv4 = true;
    int rtp_port = port.rtp4.get_port();
    uint32_t before = port.rx_packets;
    srv_run_mutex.unlock();

    udp_send_to(peer, rtp_port, datagram_with("quiet", GetParam().refuse_receives));
    EXPECT_TRUE(wait_under_srv_lock([&] { return port.rx_packets == before + 1; }));
    EXPECT_TRUE(any_line_contains("RTP socket"));
    EXPECT_TRUE(any_line_contains("opened unannounced"));
    srv_run_mutex.lock();
    call_port::release(slot);
    srv_run_mutex.unlock();
}

TEST_P(rtp_loop_socket_set_test, loop_leaves_no_descriptor_behind)
{
    int slot = open_late_port("leak-check-call");
    ASSERT_GE(slot, 0);
    std::vector<int> before = open_descriptors(false);
    for (int round = 0; round < 3; round++) {
        stop = false;
        start_loop();
        ASSERT_TRUE(whole_pass_done());
        EXPECT_EQ(open_descriptors(true).size(), 1u);
        stop_loop();
    }
    EXPECT_EQ(open_descriptors(false), before);
    EXPECT_TRUE(open_descriptors(true).empty());
    srv_run_mutex.lock();
    call_port::release(slot);
    srv_run_mutex.unlock();
}

// A socket closed and opened again behind the announcing code's back most
// likely takes the same descriptor number; the kernel took the old one out
// of the epoll set, so the walk must add the new one although the number and
// its owner did not change.
TEST_P(rtp_loop_socket_set_test, socket_reopened_unannounced_on_its_number_is_served_after_the_walk)
{
    start_loop();
    int slot = open_late_port("reopened-call");
    ASSERT_GE(slot, 0);
    call_port& port = call_ports[slot];
    srv_run_mutex.lock();
    uint32_t before = port.rx_packets;
    int rtp_port = port.rtp4.get_port();
    srv_run_mutex.unlock();
    udp_send_to(peer, rtp_port, datagram_with("first", GetParam().refuse_receives));
    ASSERT_TRUE(wait_under_srv_lock([&] { return port.rx_packets == before + 1; }));

    srv_run_mutex.lock();
    int fd = port.rtp4.fd();
    port.rtp4.open(0, str((u8)127, (u8)0, (u8)0, (u8)1), true);
    int reopened_fd = port.rtp4.fd();
    rtp_port = port.rtp4.get_port();
    before = port.rx_packets;
    srv_run_mutex.unlock();
    ASSERT_EQ(reopened_fd, fd) << "the new socket took another number; nothing tested";

    std::string next = datagram_with("second", GetParam().refuse_receives);
    next[3] = (char)(next[3] + 1);
    udp_send_to(peer, rtp_port, next);
    EXPECT_TRUE(wait_under_srv_lock([&] { return port.rx_packets == before + 1; }));
    EXPECT_TRUE(any_line_contains("opened unannounced"));
    srv_run_mutex.lock();
    call_port::release(slot);
    srv_run_mutex.unlock();
}

// The walk over every port's sockets asks the kernel to add only a socket
// that is not known to be in the set: with nothing closed nothing, after one
// socket was closed and opened again (on its number) that one.
TEST_P(rtp_loop_socket_set_test, walk_asks_the_kernel_only_for_a_socket_closed_since_it_joined)
{
    int slot = open_late_port("walked-call");
    ASSERT_GE(slot, 0);
    call_port& port = call_ports[slot];
    rtp_watch_set set;
    ASSERT_TRUE(set.open());
    srv_run_mutex.lock();
    set.update(true);
    uint64_t asked = set.epoll_adds;
    int rtcp_fd = port.rtcp4.fd();
    EXPECT_GE(asked, 2u);
    EXPECT_TRUE(is_watched(port.rtp4.fd()));
    EXPECT_TRUE(is_watched(rtcp_fd));

    set.update(true);
    EXPECT_EQ(set.epoll_adds, asked);

    port.rtcp4.open(0, str((u8)127, (u8)0, (u8)0, (u8)1), true);
    ASSERT_EQ(port.rtcp4.fd(), rtcp_fd) << "the new socket took another number; nothing tested";
    EXPECT_FALSE(is_watched(rtcp_fd));
    set.update(true);
    EXPECT_EQ(set.epoll_adds, asked + 1);
    EXPECT_TRUE(is_watched(rtcp_fd));
    set.update(true);
    EXPECT_EQ(set.epoll_adds, asked + 1);
    call_port::release(slot);
    srv_run_mutex.unlock();
}

// A ring wait whose gathering took datagrams ends with it: one system call
// for the pass, not a second one for the rest of the long wait.
TEST_P(rtp_loop_socket_set_test, gathering_that_took_datagrams_ends_the_ring_wait_in_one_system_call)
{
    udp_ring ring;
    ASSERT_TRUE(ring.open(64));
    if (!ring.open_receives(64, 2048))
        GTEST_SKIP() << "the ring takes no standing receives here";
    int slot = open_late_port("gathered-call");
    ASSERT_GE(slot, 0);
    call_port& port = call_ports[slot];
    rtp_watch_set set;
    set.use_ring(&ring);
    ASSERT_TRUE(set.open());
    srv_run_mutex.lock();
    set.update(true);
    int rtp_fd = port.rtp4.fd(), rtp_port = port.rtp4.get_port();
    srv_run_mutex.unlock();
    set.wait_ring_us(0, 0);
    ASSERT_TRUE(ring.receive_armed(rtp_fd));

    for (int i = 0; i < 3; i++)
        udp_send_to(peer, rtp_port, datagram_with("gathered", false));
    // The datagrams the ring took for the port's socket.
    auto taken = [&] {
        int count = 0;
        udp_ring_datagram d;
        while (ring.next_datagram(d))
            count += d.fd == rtp_fd ? 1 : 0;
        return count;
    };
    uint64_t before = ring.enter_calls;
    set.wait_ring_us(10000000, 20000);
    EXPECT_EQ(ring.enter_calls - before, 1u);
    EXPECT_EQ(taken(), 3);
    // Nothing gathered: the long wait follows and ends with a datagram.
    std::thread late([&] {
        usleep(30000);
        udp_send_to(peer, rtp_port, datagram_with("late", false));
    });
    set.wait_ring_us(10000000, 1000);
    late.join();
    EXPECT_EQ(taken(), 1);

    srv_run_mutex.lock();
    call_port::release(slot);
    srv_run_mutex.unlock();
}

INSTANTIATE_TEST_SUITE_P(paths, rtp_loop_socket_set_test, ::testing::ValuesIn(receive_paths),
                         [](const ::testing::TestParamInfo<receive_path>& info) { return info.param.name; });


// A released port's set reused by a later port: the port that takes it is
// handed nothing that was sent to it before the take, whether the datagrams
// waited in the sockets or reached the loop's standing receives; what comes
// after is the port's.
class rtp_socket_recycle_test : public rtp_loop_socket_set_test {
protected:
    int saved_rest = rtp_socket_rest_ms;
    int pair = -1;      // the range's only pair
    int sequence = 1000;

    void SetUp() override
    {
        rtp_loop_socket_set_test::SetUp();
        // free_port claims the one it gives; the other of its pair is claimed here.
        for (int tries = 0; tries < 200 && pair < 0; tries++) {
            int drawn = free_port(SOCK_DGRAM);
            int other = drawn ^ 1;
            if (drawn > 0 && claim_test_port(other) && udp_port_is_free(other))
                pair = drawn & ~1;
            else if (drawn > 0)
                release_test_port(drawn);
        }
        ASSERT_GE(pair, 0) << "no free pair of UDP ports";
        rtp_port_begin = rtp_port_end = 0;
        set_setting_raw(setting_port_begin, str(std::to_string(pair).c_str()));
        set_setting_raw(setting_port_end, str(std::to_string(pair + 2).c_str()));
        // Short, so the test does not wait long; the loop must still have
        // let go of the sockets.
        rtp_socket_rest_ms = 200;
        srv_run_mutex.lock();
        rtp_socket_pool_clear();
        rtp_socket_pool_reuse_sets(true);
        srv_run_mutex.unlock();
    }
    void TearDown() override
    {
        stop_loop();
        srv_run_mutex.lock();
        rtp_socket_pool_clear();
        rtp_socket_pool_reuse_sets(false);
        srv_run_mutex.unlock();
        rtp_socket_rest_ms = saved_rest;
        rtp_port_begin = rtp_port_end = 0;
        if (pair >= 0) {
            release_test_port(pair);
            release_test_port(pair + 1);
        }
        rtp_loop_socket_set_test::TearDown();
    }
    static void release(int slot)
    {
        srv_run_mutex.lock();
        call_port::release(slot);
        srv_run_mutex.unlock();
    }
    template <typename F>
    static auto under_lock(F f)
    {
        srv_run_mutex.lock();
        auto r = f();
        srv_run_mutex.unlock();
        return r;
    }
    // An RTP packet with its own sequence number.
    std::string rtp_packet(const std::string& payload)
    {
        std::string d = datagram_with(payload, false);
        d[2] = (char)(sequence >> 8);
        d[3] = (char)sequence;
        sequence++;
        return d;
    }
    void send_stale()
    {
        udp_send_to(peer, pair, rtp_packet("stale"));
        udp_send_to(peer, pair + 1, rtcp_report);
    }
    // An RTCP receiver report without blocks.
    const std::string rtcp_report = std::string("\x80\xc9\x00\x01\x12\x34\x56\x78", 8);
};

TEST_P(rtp_socket_recycle_test, a_rested_set_never_delivers_what_was_sent_before_its_take)
{
    start_loop();
    ASSERT_TRUE(whole_pass_done());
    // The pool holds the range's only pair.
    under_lock([] {
        rtp_socket_pool_fill();
        return 0;
    });
    ASSERT_EQ(under_lock([] { return rtp_socket_pool_count(); }), 1);

    // The first call uses the pair, its media reaches it through the loop.
    int first = open_late_port("recycle-first");
    ASSERT_GE(first, 0);
    call_port& a = call_ports[first];
    ASSERT_EQ(under_lock([&] { return a.rtp4.get_port(); }), pair);
    uint32_t before = under_lock([&] { return a.rx_packets; });
    udp_send_to(peer, pair, rtp_packet("first call"));
    ASSERT_TRUE(wait_under_srv_lock([&] { return a.rx_packets == before + 1; }));
    release(first);
    EXPECT_EQ(under_lock([] { return rtp_socket_resting_count(); }), 1);

    // The old far end goes on sending until just before the next port gets
    // the set (the range has no other pair: once the loop let go of it).
    int taker = -1;
    for (int tries = 0; tries < 500 && taker < 0; tries++) {
        ASSERT_TRUE(whole_pass_done());
        send_stale();
        std::string id = "recycle-next-" + std::to_string(tries);
        int slot = open_late_port(id.c_str());
        ASSERT_GE(slot, 0);
        if (under_lock([&] { return call_ports[slot].rtp4.is_open(); }))
            taker = slot;
        else
            release(slot);
    }
    ASSERT_GE(taker, 0) << "the rested set never came back";
    call_port& c = call_ports[taker];
    EXPECT_EQ(under_lock([&] { return c.rtp4.get_port(); }), pair);
    EXPECT_EQ(under_lock([&] { return c.rtcp4.get_port(); }), pair + 1);
    uint32_t at_take = under_lock([&] { return c.rx_packets; });
    ASSERT_TRUE(whole_pass_done());
    ASSERT_TRUE(whole_pass_done());
    EXPECT_EQ(under_lock([&] { return c.rx_packets; }), at_take) << "a datagram of the old call was delivered";
    EXPECT_TRUE(under_lock([&] { return c.rtcp_source.adr.empty(); })) << "an old RTCP report was delivered";

    // What is sent after the take is the new port's.
    udp_send_to(peer, pair, rtp_packet("new call"));
    udp_send_to(peer, pair + 1, rtcp_report);
    EXPECT_TRUE(wait_under_srv_lock([&] { return c.rx_packets == at_take + 1 && !c.rtcp_source.adr.empty(); }));
    release(taker);
}

// A released port's set taken again by a later port joins the loop's epoll
// set and the ring's table of registered files without asking the kernel
// (its rest kept it in both), and what reaches it is the new port's. Once
// the set is closed for good, the new sockets that take its descriptor
// numbers are added anew and read as the next port's; no entry of the
// closed ones is left to read them.
TEST_P(rtp_socket_recycle_test, a_reused_set_joins_without_system_calls_and_its_replacement_is_read_anew)
{
    bool ring_path = !GetParam().refuse_receives;
    udp_ring ring;
    rtp_watch_set set;
    if (ring_path) {
        if (!ring.open(64) || !ring.open_receives(64, 2048))
            GTEST_SKIP() << "the ring takes no standing receives here";
        set.use_ring(&ring);
    }
    ASSERT_TRUE(set.open());
    // The slot whose port the next datagram to the pair's RTP socket is read
    // for (-1: none within a second).
    auto reader_of_next_datagram = [&](int rtp_fd) {
        if (ring_path) {
            set.wait_ring_us(1000000, 0);
            int reader = -1;
            udp_ring_datagram d;
            while (ring.next_datagram(d)) {
                rtp_watch_owner owner;
                if (d.fd == rtp_fd && set.socket_of(d.fd, owner))
                    reader = owner.index;
            }
            return reader;
        }
        int count = set.wait_us(1000000);
        for (int i = 0; i < count; i++)
            if (set.ready_fd(i) == rtp_fd && set.ready_socket(i))
                return set.ready_owner(i).index;
        return -1;
    };
    auto times_watched = [](int fd) {
        int n = 0;
        for (int w : watched_descriptors())
            n += w == fd ? 1 : 0;
        return n;
    };
    under_lock([] {
        rtp_socket_pool_fill();
        return 0;
    });
    int first = open_late_port("joined-first");
    ASSERT_GE(first, 0);
    srv_run_mutex.lock();
    set.update(false);
    int rtp_fd = call_ports[first].rtp4.fd(), rtcp_fd = call_ports[first].rtcp4.fd();
    srv_run_mutex.unlock();
    if (ring_path)
        set.wait_ring_us(0, 0);
    uint64_t adds = set.epoll_adds, registered = ring.files_registered;
    release(first);
    usleep((useconds_t)(rtp_socket_rest_ms + 50) * 1000);

    int second = open_late_port("joined-second");
    ASSERT_GE(second, 0);
    srv_run_mutex.lock();
    ASSERT_EQ(call_ports[second].rtp4.fd(), rtp_fd) << "the rested set was not taken; nothing tested";
    set.update(false);
    srv_run_mutex.unlock();
    EXPECT_EQ(set.epoll_adds, adds);
    EXPECT_EQ(set.epoll_mods, 0u);
    EXPECT_EQ(ring.files_registered, registered);
    EXPECT_EQ(times_watched(rtcp_fd), 1);
    udp_send_to(peer, pair, rtp_packet("second call"));
    EXPECT_EQ(reader_of_next_datagram(rtp_fd), second);

    // Closed for good: the next port opens the pair anew, most likely on the
    // same descriptor numbers.
    srv_run_mutex.lock();
    rtp_socket_pool_reuse_sets(false);
    call_port::release(second);
    rtp_socket_pool_reuse_sets(true);
    srv_run_mutex.unlock();
    int third = open_late_port("joined-third");
    ASSERT_GE(third, 0);
    srv_run_mutex.lock();
    int new_rtp = call_ports[third].rtp4.fd(), new_rtcp = call_ports[third].rtcp4.fd();
    set.update(false);
    srv_run_mutex.unlock();
    ASSERT_EQ(new_rtp, rtp_fd) << "the new socket took another number; nothing tested";
    ASSERT_EQ(new_rtcp, rtcp_fd) << "the new socket took another number; nothing tested";
    if (ring_path)
        set.wait_ring_us(0, 0);
    EXPECT_EQ(set.epoll_adds, adds + (ring_path ? 1u : 2u));
    if (ring_path && ring.uses_fixed_files()) {
        EXPECT_EQ(ring.files_registered, registered + 1);
    }
    EXPECT_EQ(times_watched(rtcp_fd), 1);
    udp_send_to(peer, pair, rtp_packet("third call"));
    EXPECT_EQ(reader_of_next_datagram(rtp_fd), third);
    release(third);
}

INSTANTIATE_TEST_SUITE_P(paths, rtp_socket_recycle_test, ::testing::ValuesIn(receive_paths),
                         [](const ::testing::TestParamInfo<receive_path>& info) { return info.param.name; });

} // namespace rtp_loop_socket_set
