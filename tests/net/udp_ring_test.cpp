// Sends of many sockets queued on one ring and submitted together: every
// datagram arrives, in its order per socket, through io_uring and through
// the fallback that sends at once when io_uring_setup is refused; a send
// that fails leaves the others alone; a UDP handle's sends queue only while
// a ring is attached to the thread, and closing a socket first sends what is
// queued for it (a ring that only sends keeps its queue when another socket
// closes). The sockets are registered with the ring once each (or
// named, when the kernel refuses the table); a registered socket closed, on
// the ring's thread or another, lets its port go, and a new socket on the
// same descriptor number sends from its own port. A datagram too long for
// the ring leaves after the ones queued before it.
// Standing receives: every datagram of several sockets comes out in its
// order per socket with its own sender, also when there are more of them
// than buffers (the receives that ran out are armed again); a socket closed
// with its receive armed lets its port go (on the ring's thread and from
// another) and gives no more datagrams; one whose receive is only stopped
// keeps its registration, and once closed for good its number serves the
// next socket; a refused setup is reported.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "net/udp_batch.h"
#include "net/udp_ring.h"
#include "tests/net/net_test_util.h"

namespace udp_ring_tests {

enum ring_mode { through_io_uring, files_named, sendmsg_only, setup_refused };

struct ring_case {
    ring_mode mode;
    const char* name;
};

const ring_case ring_cases[] = {
    {through_io_uring, "io_uring"},
    {files_named, "io_uring_named_files"},
    {sendmsg_only, "io_uring_sendmsg"},
    {setup_refused, "fallback"},
};

std::string text(const std::string& prefix, int i)
{
    return prefix + " " + std::to_string(i);
}

// The running kernel is 6.0 or later (it takes a SEND with a destination).
bool kernel_takes_send_address()
{
    utsname u;
    int major = 0;
    return uname(&u) == 0 && sscanf(u.release, "%d", &major) == 1 && major >= 6;
}

// Every datagram waiting on u, as text (none waits: empty), with the port
// each came from when senders is given.
std::vector<std::string> drain(UDP& u, std::vector<int>* senders = nullptr)
{
    std::vector<std::string> out;
    char buffer[2048];
    for (;;) {
        sockaddr_storage from = {};
        socklen_t from_length = sizeof from;
        ssize_t n = recvfrom(u.fd(), buffer, sizeof buffer, MSG_DONTWAIT, (sockaddr*)&from, &from_length);
        if (n < 0)
            break;
        out.push_back(std::string(buffer, (size_t)n));
        if (senders)
            senders->push_back(ntohs(((const sockaddr_in*)&from)->sin_port));
    }
    return out;
}

// Waits until u has a datagram, then takes all that wait.
std::vector<std::string> receive_all(UDP& u, std::vector<int>* senders = nullptr)
{
    if (!readable(u))
        return {};
    return drain(u, senders);
}

// The datagrams reaching u until count came (fewer when they stop coming),
// with their senders' ports when senders is given.
std::vector<std::string> receive_count(UDP& u, size_t count, std::vector<int>* senders = nullptr)
{
    std::vector<std::string> got;
    while (got.size() < count) {
        std::vector<std::string> more = receive_all(u, senders);
        if (more.empty())
            break;
        got.insert(got.end(), more.begin(), more.end());
    }
    return got;
}

class udp_ring_test : public ::testing::TestWithParam<ring_case> {
protected:
    udp_ring ring;

    void SetUp() override
    {
        udp_ring_refuse_setup = GetParam().mode == setup_refused;
        udp_ring_refuse_fixed_files = GetParam().mode == files_named;
        udp_ring_refuse_send_address = GetParam().mode == sendmsg_only;
        bool opened = ring.open(64);
        udp_ring_refuse_setup = false;
        udp_ring_refuse_fixed_files = false;
        udp_ring_refuse_send_address = false;
        // The fallback is chosen exactly when the setup is refused; a host
        // without io_uring cannot test the ring itself.
        if (GetParam().mode == setup_refused) {
            ASSERT_FALSE(opened);
        } else if (!opened) {
            GTEST_SKIP() << "io_uring_setup refused here (errno " << errno << ")";
        }
    }
    void TearDown() override { udp_ring_attach(nullptr); }
};

INSTANTIATE_TEST_SUITE_P(paths, udp_ring_test, ::testing::ValuesIn(ring_cases),
                         [](const ::testing::TestParamInfo<ring_case>& info) { return info.param.name; });

// Three senders, three receivers, sends interleaved across the sockets and
// more than the ring holds (so it flushes on its own in between): each
// datagram arrives whole, in order, from its own sender's port.
TEST_P(udp_ring_test, every_datagram_arrives_in_order_per_socket)
{
    const int sockets = 3, rounds = 40;
    std::vector<UDP> from(sockets), to(sockets);
    for (int s = 0; s < sockets; s++) {
        ASSERT_TRUE(from[(size_t)s].open(0, v4_loopback, false));
        ASSERT_TRUE(to[(size_t)s].open(0, v4_loopback, false));
        int size = 1 << 20;
        setsockopt(to[(size_t)s].fd(), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        from[(size_t)s].set(ip_adr(v4_loopback, to[(size_t)s].get_port()));
    }
    std::vector<std::vector<std::string>> expected(sockets);
    for (int r = 0; r < rounds; r++)
        for (int s = 0; s < sockets; s++) {
            std::string d = text("socket " + std::to_string(s), r);
            udp_state& st = *from[(size_t)s].state;
            EXPECT_TRUE(ring.send(st.fd, st.to, st.to_length, d.data(), (int)d.size()));
            expected[(size_t)s].push_back(d);
        }
    int left = ring.pending();
    EXPECT_EQ(ring.flush(), left);
    EXPECT_EQ(ring.pending(), 0);
    for (int s = 0; s < sockets; s++) {
        std::vector<int> senders;
        std::vector<std::string> got = receive_count(to[(size_t)s], expected[(size_t)s].size(), &senders);
        EXPECT_EQ(got, expected[(size_t)s]) << "socket " << s;
        EXPECT_EQ(senders, std::vector<int>(got.size(), from[(size_t)s].get_port())) << "socket " << s;
    }
    if (ring.is_open()) {
        // A SEND with the destination on a kernel that takes it, a SENDMSG
        // when that is refused.
        if (GetParam().mode == sendmsg_only || !kernel_takes_send_address()) {
            EXPECT_FALSE(ring.sends_with_address());
        } else {
            EXPECT_TRUE(ring.sends_with_address());
        }
        EXPECT_EQ(ring.sent, (uint64_t)(sockets * rounds));
        EXPECT_EQ(ring.failed, 0u);
        // 120 sends through a ring of 64: a few calls, not one a datagram.
        EXPECT_LE(ring.enter_calls, 4u);
        // Each socket registered once, not once a send.
        EXPECT_EQ(ring.files_registered, ring.uses_fixed_files() ? (uint64_t)sockets : 0u);
        if (GetParam().mode == files_named) {
            EXPECT_FALSE(ring.uses_fixed_files());
        }
    }
}

// The middle send of a batch goes to a descriptor that is no socket, another
// to an address of the wrong family: both fail, the rest arrive in order.
TEST_P(udp_ring_test, a_failed_send_does_not_drop_the_others)
{
    UDP a, b, v6;
    ASSERT_TRUE(a.open(0, v4_loopback, false));
    ASSERT_TRUE(b.open(0, v4_loopback, false));
    a.set(ip_adr(v4_loopback, b.get_port()));
    v6.set(ip_adr(v6_loopback, 9));
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    // Sent on through the ring, the pipe is closed as a socket would be.
    udp_state& st = *a.state;
    struct step {
        int fd;
        const udp_state* to;
        bool fails;
    };
    const step steps[] = {
        {st.fd, &st, false},       {pipe_ends[0], &st, true}, {st.fd, &st, false},
        {st.fd, v6.state, true},   {st.fd, &st, false},
    };
    std::vector<std::string> expected;
    int i = 0;
    for (const step& s : steps) {
        std::string d = text("send", i++);
        bool taken = ring.send(s.fd, s.to->to, s.to->to_length, d.data(), (int)d.size());
        // At once (fallback) the failure shows here; queued it shows in the
        // results of the flush.
        if (!ring.is_open()) {
            EXPECT_EQ(taken, !s.fails) << d;
        }
        if (!s.fails)
            expected.push_back(d);
    }
    int whole = ring.flush();
    if (ring.is_open()) {
        EXPECT_EQ(whole, 3);
        ASSERT_EQ(ring.last_results.size(), 5u);
        for (size_t k = 0; k < 5; k++)
            EXPECT_EQ(ring.last_results[k] < 0, steps[k].fails) << "send " << k;
        EXPECT_EQ(ring.failed, 2u);
    }
    EXPECT_EQ(receive_count(b, expected.size()), expected);
    udp_ring_before_close(pipe_ends[0]);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
}

// Attached, UDP::send only queues; the flush sends. Closing a socket with
// sends queued sends them first. Detached, sends go at once.
TEST_P(udp_ring_test, attached_sends_wait_for_the_flush_and_a_close_sends_them_first)
{
    UDP a, b, c;
    ASSERT_TRUE(a.open(0, v4_loopback, false));
    ASSERT_TRUE(b.open(0, v4_loopback, false));
    ASSERT_TRUE(c.open(0, v4_loopback, false));
    a.set(ip_adr(v4_loopback, b.get_port()));
    c.set(ip_adr(v4_loopback, b.get_port()));
    udp_ring_attach(&ring);
    EXPECT_TRUE(a.send(str("one")));
    EXPECT_TRUE(a.send_bytes("two", 3));
    if (ring.is_open()) {
        EXPECT_EQ(ring.pending(), 2);
        EXPECT_TRUE(drain(b).empty());
        udp_ring_flush_attached();
    }
    EXPECT_EQ(receive_all(b), (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(c.send(str("three")));
    c.close();
    EXPECT_EQ(ring.pending(), 0);
    EXPECT_EQ(receive_all(b), (std::vector<std::string>{"three"}));
    udp_ring_attach(nullptr);
    EXPECT_TRUE(a.send(str("four")));
    EXPECT_EQ(ring.pending(), 0);
    EXPECT_EQ(receive_all(b), (std::vector<std::string>{"four"}));
}

// A datagram too long for the ring goes out at once, after what was queued
// before it, through UDP::send and udp_send_batch alike.
TEST_P(udp_ring_test, a_datagram_too_long_for_the_ring_leaves_after_those_queued_before_it)
{
    UDP a, b;
    ASSERT_TRUE(a.open(0, v4_loopback, false));
    ASSERT_TRUE(b.open(0, v4_loopback, false));
    a.set(ip_adr(v4_loopback, b.get_port()));
    std::string long_one(udp_ring_datagram_max + 500, 'L');
    udp_ring_attach(&ring);
    EXPECT_TRUE(a.send(str("first")));
    EXPECT_TRUE(a.send(str(long_one.c_str())));
    EXPECT_TRUE(a.send(str("third")));
    const str batch[] = {str("fourth"), str(long_one.c_str()), str("sixth")};
    EXPECT_EQ(udp_send_batch(a, batch, 3), 3);
    udp_ring_flush_attached();
    std::vector<std::string> expected = {"first", long_one, "third", "fourth", long_one, "sixth"};
    EXPECT_EQ(receive_count(b, expected.size()), expected);
}

// A ring that only sends (no receives, no table of files: the command
// drain's) keeps its queue when a socket none of its sends is from closes,
// and sends it all when one is; the ring that holds the files sends first
// whatever closes.
TEST_P(udp_ring_test, a_close_flushes_a_sending_ring_only_for_its_own_socket)
{
    UDP a, b, idle;
    ASSERT_TRUE(a.open(0, v4_loopback, false));
    ASSERT_TRUE(b.open(0, v4_loopback, false));
    ASSERT_TRUE(idle.open(0, v4_loopback, false));
    a.set(ip_adr(v4_loopback, b.get_port()));
    udp_ring_attach(&ring);
    EXPECT_TRUE(a.send(str("one")));
    EXPECT_TRUE(a.send(str("two")));
    idle.close();
    if (!ring.is_open()) {
        EXPECT_EQ(receive_all(b), (std::vector<std::string>{"one", "two"}));
        return;
    }
    if (ring.uses_fixed_files()) {
        EXPECT_EQ(ring.pending(), 0);
    } else {
        EXPECT_EQ(ring.pending(), 2);
        EXPECT_TRUE(drain(b).empty());
        a.close();
        EXPECT_EQ(ring.pending(), 0);
    }
    EXPECT_EQ(receive_all(b), (std::vector<std::string>{"one", "two"}));
}

// A socket sent from through the ring is closed (on the ring's thread, or on
// another and taken out at the ring's next flush): its port can be bound
// again, and a new socket that got the same descriptor number sends from its
// own port, not the closed one's.
struct close_case {
    bool other_thread;
    const char* name;
};
const close_case close_cases[] = {{false, "ring's thread"}, {true, "other thread"}};

// Closes u as the case says; from another thread, the ring takes it out at
// its next flush.
void close_as(const close_case& c, UDP& u, udp_ring& ring)
{
    if (!c.other_thread) {
        u.close();
        return;
    }
    std::thread closer([&] { u.close(); });
    closer.join();
    ring.flush();
}

TEST_P(udp_ring_test, a_closed_socket_lets_its_port_go_and_its_number_sends_from_the_new_socket)
{
    for (const close_case& c : close_cases) {
        UDP receiver, sending;
        ASSERT_TRUE(receiver.open(0, v4_loopback, false));
        ASSERT_TRUE(sending.open(0, v4_loopback, false));
        sending.set(ip_adr(v4_loopback, receiver.get_port()));
        udp_state& st = *sending.state;
        ASSERT_TRUE(ring.send(st.fd, st.to, st.to_length, "first", 5));
        ring.flush();
        EXPECT_EQ(receive_all(receiver), (std::vector<std::string>{"first"})) << c.name;
        int port = sending.get_port();
        int fd = sending.fd();
        close_as(c, sending, ring);
        UDP again;
        EXPECT_TRUE(again.open(port, v4_loopback, false)) << c.name << ": port " << port << " still held";
        again.close();
        UDP next;
        ASSERT_TRUE(next.open(0, v4_loopback, false));
        EXPECT_EQ(next.fd(), fd) << c.name << ": the descriptor number was not reused";
        next.set(ip_adr(v4_loopback, receiver.get_port()));
        udp_state& nt = *next.state;
        ASSERT_TRUE(ring.send(nt.fd, nt.to, nt.to_length, "second", 6));
        ring.flush();
        char buffer[64];
        sockaddr_in from = {};
        socklen_t length = sizeof from;
        ASSERT_TRUE(readable(receiver)) << c.name;
        ssize_t n = recvfrom(receiver.fd(), buffer, sizeof buffer, 0, (sockaddr*)&from, &length);
        EXPECT_EQ(std::string(buffer, n > 0 ? (size_t)n : 0), "second") << c.name;
        EXPECT_EQ(ntohs(from.sin_port), next.get_port()) << c.name;
    }
}

// Standing receives on a ring of its own with few buffers.
class udp_ring_receive_test : public ::testing::Test {
protected:
    udp_ring ring;
    static const unsigned buffers = 16;

    void SetUp() override
    {
        if (!ring.open(64))
            GTEST_SKIP() << "io_uring_setup refused here (errno " << errno << ")";
        if (!ring.open_receives(buffers, 2048))
            GTEST_SKIP() << "multishot receives refused here (errno " << errno << ")";
    }

    // Waits on the ring and takes what came (the buffers go back), until
    // count datagrams came or the ring stays quiet for five seconds.
    struct taken {
        int fd;
        std::string data;
        int sender_port;
    };
    std::vector<taken> take(size_t count)
    {
        std::vector<taken> got;
        for (int quiet = 0; got.size() < count && quiet < 50;) {
            ring.flush();   // arms again what ran out of buffers
            ring.wait(100000, 1);
            udp_ring_datagram d;
            bool any = false;
            while (ring.next_datagram(d)) {
                ip_adr sender;
                ip_adr_from_sockaddr(*(const sockaddr_storage*)d.sender, d.sender_length, sender);
                got.push_back({d.fd, std::string(d.data, (size_t)d.length), sender.port});
                any = true;
            }
            quiet = any ? 0 : quiet + 1;
        }
        return got;
    }
};

// Four sockets get 40 datagrams each, from two senders in turn, all queued
// before the receives stand: 160 datagrams through 16 buffers. Each socket's
// come out in order with the sender of each.
TEST_F(udp_ring_receive_test, every_datagram_comes_in_order_per_socket_with_its_sender)
{
    const int sockets = 4, rounds = 40;
    std::vector<UDP> to(sockets), from(2);
    for (UDP& f : from)
        ASSERT_TRUE(f.open(0, v4_loopback, false));
    std::map<int, int> socket_of_fd;
    for (int s = 0; s < sockets; s++) {
        ASSERT_TRUE(to[(size_t)s].open(0, v4_loopback, false));
        socket_of_fd[to[(size_t)s].fd()] = s;
    }
    std::vector<std::vector<std::pair<std::string, int>>> expected(sockets);
    for (int r = 0; r < rounds; r++)
        for (int s = 0; s < sockets; s++) {
            UDP& f = from[(size_t)(r % 2)];
            std::string d = text("to " + std::to_string(s), r);
            f.set(ip_adr(v4_loopback, to[(size_t)s].get_port()));
            ASSERT_TRUE(f.send(str(d.data(), (int)d.size())));
            expected[(size_t)s].push_back({d, f.get_port()});
        }
    for (UDP& t : to)
        ASSERT_TRUE(ring.arm_receive(t.fd()));
    // Armed already: a second arm changes nothing.
    EXPECT_FALSE(ring.arm_receive(to[0].fd()));
    std::vector<taken> got = take((size_t)(sockets * rounds));
    std::vector<std::vector<std::pair<std::string, int>>> per_socket(sockets);
    for (const taken& t : got) {
        ASSERT_TRUE(socket_of_fd.count(t.fd)) << "descriptor " << t.fd;
        per_socket[(size_t)socket_of_fd[t.fd]].push_back({t.data, t.sender_port});
    }
    for (int s = 0; s < sockets; s++)
        EXPECT_EQ(per_socket[(size_t)s], expected[(size_t)s]) << "socket " << s;
    // The buffers ran out on the way, and the receives stood again.
    EXPECT_GT(ring.rearmed, 0u);
    for (UDP& t : to)
        EXPECT_TRUE(ring.receive_armed(t.fd()));
    // Later datagrams still come.
    from[0].set(ip_adr(v4_loopback, to[2].get_port()));
    ASSERT_TRUE(from[0].send(str("after")));
    got = take(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].fd, to[2].fd());
    EXPECT_EQ(got[0].data, "after");
}

// A socket closed with its receive standing lets its port go, so a socket
// can bind it again at once, and the ring gives nothing more for it: closed
// on the ring's own thread, and closed on another thread (taken off at the
// ring's next flush).
TEST_F(udp_ring_receive_test, a_socket_closed_with_its_receive_armed_lets_its_port_go)
{
    for (const close_case& c : close_cases) {
        UDP armed, sender, keep;
        ASSERT_TRUE(armed.open(0, v4_loopback, false));
        ASSERT_TRUE(sender.open(0, v4_loopback, false));
        ASSERT_TRUE(keep.open(0, v4_loopback, false));
        int port = armed.get_port();
        int fd = armed.fd();
        ASSERT_TRUE(ring.arm_receive(fd));
        ASSERT_TRUE(ring.arm_receive(keep.fd()));
        ring.flush();
        sender.set(ip_adr(v4_loopback, port));
        ASSERT_TRUE(sender.send(str("before")));
        std::vector<taken> got = take(1);
        ASSERT_EQ(got.size(), 1u) << c.name;
        EXPECT_EQ(got[0].data, "before");
        // Waiting in the ring, not yet taken, when the socket closes.
        ASSERT_TRUE(sender.send(str("unread")));
        close_as(c, armed, ring);
        EXPECT_FALSE(ring.receive_armed(fd)) << c.name;
        UDP again;
        EXPECT_TRUE(again.open(port, v4_loopback, false)) << c.name << ": port " << port << " still held";
        ASSERT_TRUE(sender.send(str("to the new socket")));
        EXPECT_TRUE(readable(again)) << c.name;
        EXPECT_EQ(drain(again), (std::vector<std::string>{"to the new socket"})) << c.name;
        // The other socket's receive stands on, and the closed one's unread
        // datagram never comes out.
        sender.set(ip_adr(v4_loopback, keep.get_port()));
        ASSERT_TRUE(sender.send(str("kept")));
        got = take(1);
        ASSERT_EQ(got.size(), 1u) << c.name;
        EXPECT_EQ(got[0].fd, keep.fd());
        EXPECT_EQ(got[0].data, "kept");
        keep.close();
    }
}

// A socket whose owner stops reading it but keeps it open (a media socket
// resting before its reuse), stopped on the ring's thread and from another:
// its receive is off (what comes meanwhile waits in the socket), it keeps its
// place in the table of registered files (armed again it registers nothing)
// and gives what comes after. Closed for good afterwards and replaced by a
// new socket on the same descriptor number, the ring receives on and sends
// from the new socket, never the closed one.
TEST_F(udp_ring_receive_test, a_stopped_socket_keeps_its_registration_and_a_closed_one_leaves_none_behind)
{
    if (!ring.uses_fixed_files())
        GTEST_SKIP() << "the kernel refused a table of registered files";
    // Nothing comes out of the ring within a short wait.
    auto ring_is_quiet = [&] {
        ring.wait(50000, 1);
        udp_ring_datagram d;
        bool any = false;
        while (ring.next_datagram(d))
            any = true;
        return !any;
    };
    for (const close_case& c : close_cases) {
        UDP resting, sender, receiver;
        ASSERT_TRUE(resting.open(0, v4_loopback, false));
        ASSERT_TRUE(sender.open(0, v4_loopback, false));
        ASSERT_TRUE(receiver.open(0, v4_loopback, false));
        int fd = resting.fd(), port = resting.get_port();
        uint64_t registered = ring.files_registered;
        ASSERT_TRUE(ring.arm_receive(fd));
        ring.flush();
        EXPECT_EQ(ring.files_registered, registered + 1) << c.name;
        if (c.other_thread) {
            std::thread stopper([&] { udp_ring_stop_receiving(fd); });
            stopper.join();
            ring.flush();
        } else {
            udp_ring_stop_receiving(fd);
        }
        EXPECT_FALSE(ring.receive_armed(fd)) << c.name;
        // The receive's end is no datagram: nothing waits to be taken.
        ring.wait(0, 0);
        EXPECT_EQ(ring.datagrams_waiting(), 0) << c.name;
        sender.set(ip_adr(v4_loopback, port));
        ASSERT_TRUE(sender.send(str("while resting")));
        EXPECT_TRUE(ring_is_quiet()) << c.name;
        EXPECT_EQ(receive_all(resting), (std::vector<std::string>{"while resting"})) << c.name;

        ASSERT_TRUE(ring.arm_receive(fd));
        ASSERT_TRUE(sender.send(str("next call")));
        std::vector<taken> got = take(1);
        ASSERT_EQ(got.size(), 1u) << c.name;
        EXPECT_EQ(got[0].fd, fd);
        EXPECT_EQ(got[0].data, "next call");
        EXPECT_EQ(ring.files_registered, registered + 1) << c.name << ": registered again";

        close_as(c, resting, ring);
        UDP replacing;
        ASSERT_TRUE(replacing.open(0, v4_loopback, false));
        ASSERT_EQ(replacing.fd(), fd) << c.name << ": the descriptor number was not reused; nothing tested";
        ASSERT_TRUE(ring.arm_receive(fd));
        EXPECT_EQ(ring.files_registered, registered + 2) << c.name;
        sender.set(ip_adr(v4_loopback, replacing.get_port()));
        ASSERT_TRUE(sender.send(str("to the new socket")));
        got = take(1);
        ASSERT_EQ(got.size(), 1u) << c.name;
        EXPECT_EQ(got[0].fd, fd);
        EXPECT_EQ(got[0].data, "to the new socket");
        replacing.set(ip_adr(v4_loopback, receiver.get_port()));
        udp_state& st = *replacing.state;
        ASSERT_TRUE(ring.send(st.fd, st.to, st.to_length, "from the new socket", 19));
        ring.flush();
        std::vector<int> senders;
        EXPECT_EQ(receive_all(receiver, &senders), (std::vector<std::string>{"from the new socket"})) << c.name;
        EXPECT_EQ(senders, (std::vector<int>{replacing.get_port()})) << c.name;
        replacing.close();
        ring.flush();
    }
}

// The receive setup is refused as on a kernel without multishot receives:
// it says so and arms nothing; the sends go on through the ring.
TEST(udp_ring_receive_refused, open_receives_fails_and_nothing_is_armed)
{
    udp_ring ring;
    if (!ring.open(16))
        GTEST_SKIP() << "io_uring_setup refused here";
    udp_ring_refuse_receives = true;
    errno = 0;
    bool opened = ring.open_receives(16, 2048);
    int error = errno;
    udp_ring_refuse_receives = false;
    EXPECT_FALSE(opened);
    EXPECT_EQ(error, EPERM);
    EXPECT_FALSE(ring.receives_open());
    UDP u;
    ASSERT_TRUE(u.open(0, v4_loopback, false));
    EXPECT_FALSE(ring.arm_receive(u.fd()));
    EXPECT_FALSE(ring.receive_armed(u.fd()));
}

// A ring opened without the table of registered files (one that only sends
// now and then) leaves the table to the next ring that asks, whichever opened
// first; its sends still arrive.
TEST(udp_ring_files, a_ring_opened_without_files_leaves_the_table_to_the_next)
{
    udp_ring sender;
    if (!sender.open(16, false))
        GTEST_SKIP() << "io_uring_setup refused here";
    EXPECT_FALSE(sender.uses_fixed_files());
    udp_ring owner;
    ASSERT_TRUE(owner.open(16));
    udp_ring later;
    ASSERT_TRUE(later.open(16));
    // The kernel may refuse a table; then neither gets one.
    EXPECT_FALSE(later.uses_fixed_files());
    if (!owner.uses_fixed_files())
        GTEST_SKIP() << "the kernel refused a table of registered files";
    UDP a, b;
    ASSERT_TRUE(a.open(0, v4_loopback, false));
    ASSERT_TRUE(b.open(0, v4_loopback, false));
    sockaddr_storage to;
    socklen_t to_length = sockaddr_from_ip_adr(ip_adr(v4_loopback, b.get_port()), to);
    EXPECT_TRUE(sender.send(a.fd(), to, to_length, "one", 3));
    EXPECT_EQ(sender.flush(), 1);
    EXPECT_EQ(sender.files_registered, 0u);
    EXPECT_EQ(receive_all(b), (std::vector<std::string>{"one"}));
}

} // namespace udp_ring_tests
