// The RTP thread's loop in this process: its load meter, media jobs fired from
// rtp_thread_queue, and the media sockets of a call port (RTP, RTCP, T.38 and
// pass-through relaying) on loopback.
#include <gtest/gtest.h>

#include "core_loop_wait.h"
#include <poll.h>

#include <thread>

#include "media/call_port.h"
#include "frame/process.h"
#include "frame/server_core.h"
#include "runtime/timeout.h"
#include "tests/common/descriptors.h"
#include "tests/common/log_capture.h"
#include "tests/net/net_test_util.h"

namespace {

// The cast comes before the multiplication because the nanosecond count outgrows a 32-bit int from
// 2148 ms on. at_ms(0) gives a zero timestamp, which is how the load rows express an unset time.
rtimestamp at_ms(int ms)
{
    return rtimestamp((int64_t)ms * 1000000);
}

struct load_case {
    const char* label;
    int work_start, wait_start, wait_end;   // ms; 0 = unset
    int expected;                           // load after this pass alone
    friend void PrintTo(const load_case& c, std::ostream* out) { *out << c.label; }
};

class rtp_load_table : public ::testing::TestWithParam<load_case> {};

TEST_P(rtp_load_table, one_pass)
{
    const load_case& c = GetParam();
    // Reading the load also resets its sums, so this discarded read drops whatever earlier rows or
    // tests left behind. Without it the result would not be that of one pass.
    get_rtp_thread_load();
    account_rtp_load(at_ms(c.work_start), at_ms(c.wait_start), at_ms(c.wait_end));
    EXPECT_EQ(get_rtp_thread_load(), c.expected);
}

// Load is work / (work + wait) in whole percent, where work runs from work_start to wait_start and
// wait from there to wait_end. quarter_busy has 10 ms of work and 30 ms of wait, so 10/40 gives
// 25; truncated_not_rounded has 2/300, about 0.67, and gives 0. A pass with an unset time, a
// negative span or more than 50 ms of work adds nothing, and a read with empty sums yields 0.
INSTANTIATE_TEST_SUITE_P(cases, rtp_load_table,
                         ::testing::Values(load_case{"quarter_busy", 1000, 1010, 1040, 25},
                                           load_case{"all_work_no_wait", 1000, 1020, 1020, 100},
                                           load_case{"truncated_not_rounded", 1000, 1002, 1300, 0},
                                           load_case{"work_start_unset", 0, 1010, 1040, 0},
                                           load_case{"wait_start_unset", 1000, 0, 1040, 0},
                                           load_case{"wait_end_unset", 1000, 1010, 0, 0},
                                           load_case{"work_over_50ms_left_out", 1000, 1051, 1060, 0},
                                           load_case{"work_of_50ms_counted", 1000, 1050, 1100, 50},
                                           load_case{"negative_work_left_out", 1010, 1000, 1040, 0},
                                           load_case{"negative_wait_left_out", 1000, 1010, 1005, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(rtp_load, sums_add_up_over_passes_and_reset_on_reading)
{
    account_rtp_load(at_ms(1000), at_ms(1010), at_ms(1040));
    account_rtp_load(at_ms(2000), at_ms(2030), at_ms(2040));
    // Work is 10 + 30 ms and wait 30 + 10 ms, so 40/80 gives 50. The second read finds the sums
    // already emptied by the first.
    EXPECT_EQ(get_rtp_thread_load(), 50);
    EXPECT_EQ(get_rtp_thread_load(), 0);
}

// An RTP packet (version 2, payload type 0, sequence 1) carrying the text.
std::string rtp_loop_datagram(const std::string& payload)
{
    // The explicit length of 12 keeps the zero bytes; a string built from the bare literal would
    // end after the second byte.
    return std::string("\x80\x00\x00\x01\x00\x00\x00\xa0\x12\x34\x56\x78", 12) + payload;
}

// RTCP goes to the port's own receive path, which takes the first sender as
// the port's RTCP source.
bool rtcp_reached(int slot, const ip_adr& sender)
{
    // Holds only if rtcp_source was cleared before the loop started, since a source kept from
    // earlier traffic would not be replaced by this sender.
    return call_ports[slot].rtcp_source == sender;
}

// A T.38 datagram reached the port's fax state when its sequence number was
// taken.
bool t38_reached(int slot, int seq)
{
    return call_ports[slot].t38.last_seq == seq;
}

// Atomic because the loop thread increments it while the test thread reads it. It is never reset,
// so the tests compare against running totals.
std::atomic<int> jobs_fired{0};
void media_job()
{
    jobs_fired++;
}

class rtp_loop_test : public ::testing::Test {
protected:
    std::atomic<bool> stop{false};
    std::thread loop;
    timeout waker;

    void SetUp() override
    {
        mutexes_disabled = false;
        log_capture_start();
        set_log_category(2, true);
    }
    void TearDown() override
    {
        // A test that skips or fails before start_loop leaves no thread to join, and joining one
        // would throw.
        if (loop.joinable()) {
            stop = true;
            // The stop flag alone does not end a wait in progress. An immediately due timer with
            // an empty callback wakes the loop, and stop is set first so that the woken pass
            // already sees it.
            waker.set(&rtp_thread_queue, rtimestamp(), callback());
            loop.join();
        }
        // The loop may leave before it has fired the waker, so the timer is taken out of the queue
        // before the fixture goes away.
        waker.cancel();
    }
    void start_loop()
    {
        // The thread holds a pointer to the fixture's stop flag, so TearDown has to join it before
        // the fixture is destroyed.
        loop = std::thread([this] { run_rtp_loop(&stop); });
    }
    // Callers release srv_run_mutex before they wait here.
    template <typename condition>
    bool wait_for(condition c)
    {
        return wait_under_srv_lock(c);
    }
    static str loopback_address()
    {
        return bytes_of({127, 0, 0, 1});
    }
    static UDP open_socket()
    {
        UDP u;
        // Port 0 lets the system pick a free port; address_of reads the chosen one back.
        u.open(0, loopback_address(), true);
        return u;
    }
    static ip_adr address_of(UDP& u)
    {
        return ip_adr(loopback_address(), u.get_port());
    }
    static void send_to(UDP& from, UDP& to, const std::string& data)
    {
        // The destination is set anew before each send, so one peer socket can address the RTP,
        // RTCP and T.38 sockets in turn.
        from.set(address_of(to));
        from.send(str(data.data(), (int)data.size()));
    }
};

TEST_F(rtp_loop_test, media_jobs_fire_without_any_socket)
{
    timeout near, far;
    srv_run_mutex.lock();
    // Both timers are queued before the loop runs, at 20 and 400 ms, so a count of 2 needs the
    // loop to go on serving the queue after the first job.
    near.set(&rtp_thread_queue, rtimestamp::from_ms(20), callback(media_job));
    far.set(&rtp_thread_queue, rtimestamp::from_ms(400), callback(media_job));
    srv_run_mutex.unlock();
    start_loop();
    EXPECT_TRUE(wait_for([] { return jobs_fired.load() == 2; }));
    // Armed while the loop sleeps on its semaphore.
    srv_run_mutex.lock();
    near.set(&rtp_thread_queue, rtimestamp::from_ms(5), callback(media_job));
    srv_run_mutex.unlock();
    EXPECT_TRUE(wait_for([] { return jobs_fired.load() == 3; }));
}

TEST_F(rtp_loop_test, port_sockets_reach_their_handlers_and_idle_load_is_zero)
{
    UDP peer = open_socket();
    srv_run_mutex.lock();
    call_port& port = call_ports[5];
    port.in_use = true;
    port.rtcp_source.clear();
    port.ipv4 = true;
    port.rtp4 = open_socket();
    port.rtcp4 = open_socket();
    port.t38_4 = open_socket();
    port.t38.active = true;
    call_port_map.emplace(str("call-5"), 5);
    // Counters of a slot are not cleared here, so the packet check is relative to this value,
    // taken before the loop can receive anything.
    uint32_t rtp_before = port.rx_packets;
    srv_run_mutex.unlock();
    start_loop();
    std::string rtp = rtp_loop_datagram("rtp-data");
    send_to(peer, port.rtp4, rtp);
    ASSERT_TRUE(wait_for([&] { return port.rx_packets == rtp_before + 1; }));
    srv_run_mutex.lock();
    EXPECT_EQ(port.rtp_source, address_of(peer));
    srv_run_mutex.unlock();
    send_to(peer, port.rtcp4, "rtcp-data");
    ip_adr peer_address = address_of(peer);
    ASSERT_TRUE(wait_for([&] { return rtcp_reached(5, peer_address); }));
    // Sequence 7, a one-byte IFP: the no-signal indicator.
    send_to(peer, port.t38_4, std::string("\x00\x07\x01\x00", 4));
    ASSERT_TRUE(wait_for([] { return t38_reached(5, 7); }));
    srv_run_mutex.lock();
    EXPECT_EQ(port.t38_peer, address_of(peer));
    srv_run_mutex.unlock();
    // Idle with a socket to watch and a media job far away: the loop waits
    // in select 200 ms at a time and measures each pass.
    timeout far;
    srv_run_mutex.lock();
    // Sixty seconds is far beyond the length of the test, so this job stays pending and does not
    // add to jobs_fired.
    far.set(&rtp_thread_queue, rtimestamp::from_seconds(60), callback(media_job));
    srv_run_mutex.unlock();
    // Longer than one 200 ms wait, so the pass that handled the packets is over before the next
    // read empties the sums.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    get_rtp_thread_load();
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    // Must come before the load is read, which resets the sums. It shows that the zero below comes
    // from measured waiting and not from having no data; with 600 ms of wait, up to 6 ms of work
    // still truncates to 0.
    EXPECT_GT(rtp_wait_ns.load(), 0);
    EXPECT_EQ(get_rtp_thread_load(), 0);
    srv_run_mutex.lock();
    // The loop keeps running until TearDown while far is a local, so it leaves the queue under the
    // lock before its scope ends.
    far.cancel();
    srv_run_mutex.unlock();
}

TEST_F(rtp_loop_test, passthrough_is_relayed_to_the_listening_port)
{
    UDP sender = open_socket();
    UDP receiver = open_socket();
    srv_run_mutex.lock();
    call_port& from = call_ports[1];
    call_port& to = call_ports[2];
    from.in_use = to.in_use = true;
    from.passthrough[7].socket = open_socket();
    // The path under test is sender, slot 1's socket 7, slot 2's socket 7, receiver. The listener
    // entry 2 is the slot number of the receiving port, and the same index 7 is used on both
    // sides.
    from.listeners.insert(2);
    to.passthrough[7].socket = open_socket();
    // Only the outgoing side gets a remote address in advance; the one of slot 1 is learned from
    // the sender's datagram, as checked below.
    to.passthrough[7].remote = address_of(receiver);
    call_port_map.emplace(str("call-1"), 1);
    call_port_map.emplace(str("call-2"), 2);
    srv_run_mutex.unlock();
    start_loop();
    std::string media = "0123456789ab-payload";
    send_to(sender, from.passthrough[7].socket, media);
    pollfd p = {receiver.fd(), POLLIN, 0};
    // Bounds the wait to 10 seconds, so a datagram that was not relayed fails the test before
    // receive is called.
    ASSERT_EQ(poll(&p, 1, 10000), 1);
    str got;
    ip_adr relayed_from;
    receiver.receive(got, relayed_from);
    EXPECT_EQ(text_of(got), media);
    srv_run_mutex.lock();
    EXPECT_EQ(relayed_from, address_of(to.passthrough[7].socket));
    EXPECT_EQ(from.passthrough_packets, 1u);
    EXPECT_EQ(from.passthrough_bytes, media.size());
    EXPECT_EQ(from.passthrough[7].remote, address_of(sender));
    EXPECT_EQ(to.relayed_packets, 1u);
    // The text has 20 bytes. The incoming side counts all 20, the relayed side leaves out the
    // first 12 and counts 8, although the receiver gets the whole datagram.
    EXPECT_EQ(to.relayed_bytes, media.size() - 12);
    srv_run_mutex.unlock();
    EXPECT_TRUE(log_capture_has("Passthrough: Changing destination"));
}

TEST_F(rtp_loop_test, port_sockets_numbered_above_1024_are_served)
{
    // The system hands out the lowest free descriptor, so with the low ones occupied the sockets
    // opened below get numbers past 1024. An ordinary fd_set for select covers only 0 to 1023.
    low_descriptors_taken taken(1100);
    if (!taken.ok(1100))
        GTEST_SKIP() << "the hard limit of descriptors is too low here";
    UDP peer = open_socket();
    srv_run_mutex.lock();
    call_port& port = call_ports[6];
    port.in_use = true;
    port.rtcp_source.clear();
    port.ipv4 = true;
    port.rtp4 = open_socket();
    port.rtcp4 = open_socket();
    call_port_map.emplace(str("call-6"), 6);
    uint32_t rtp_before = port.rx_packets;
    srv_run_mutex.unlock();
    // Released only after the port's sockets are open, as they keep their high numbers from then
    // on.
    taken.release();
    ASSERT_GE(port.rtp4.fd(), 1024);
    start_loop();
    send_to(peer, port.rtp4, rtp_loop_datagram("high-rtp"));
    EXPECT_TRUE(wait_for([&] { return port.rx_packets == rtp_before + 1; }));
    send_to(peer, port.rtcp4, "high-rtcp");
    ip_adr peer_address = address_of(peer);
    EXPECT_TRUE(wait_for([&] { return rtcp_reached(6, peer_address); }));
    srv_run_mutex.lock();
    // The loop is still running, so the map entry goes before the sockets are closed, all within
    // one hold of the lock.
    call_port_map.erase(str("call-6"));
    port.rtp4.close();
    port.rtcp4.close();
    port.in_use = false;
    srv_run_mutex.unlock();
}

}
