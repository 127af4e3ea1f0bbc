// The RTP loop serves whatever waits when it wakes: several datagrams queued
// on one pass-through socket are all relayed, in their order, and a
// datagram waiting for each of many relays goes out on every one of them.
// RTP datagrams queued on a port's own socket all reach its receive path.
// Each case runs with the receives and sends through io_uring, with the
// receives read by recvmmsg when the kernel refuses multishot receives, and
// with the fallback the loop takes when io_uring_setup is refused; the loop
// announces which. A port's socket closed while the loop has its receive
// armed lets its port go and gives the port nothing more. Relays whose
// sockets are closed and opened again (on the same descriptor numbers) while
// the loop runs get every datagram whole, from and to their own sockets,
// also with the sockets named instead of registered with the ring.
#include <gtest/gtest.h>

#include <poll.h>

#include <string>
#include <thread>
#include <vector>

#include "core_loop_wait.h"
#include "frame/process.h"
#include "frame/server_core.h"
#include "media/call_port.h"
#include "media/rtp_socket_changes.h"
#include "net/udp_ring.h"
#include "runtime/timeout.h"
#include "tests/common/log_capture.h"
#include "tests/common/ports.h"
#include "tests/net/net_test_util.h"

namespace rtp_loop_batch {

// An RTP packet (version 2, payload type 0) with the sequence number and text.
std::string rtp_numbered(int seq, const std::string& text)
{
    std::string header("\x80\x00\x00\x00\x00\x00\x00\xa0\x12\x34\x56\x78", 12);
    header[2] = (char)(seq >> 8);
    header[3] = (char)seq;
    return header + text;
}

const str loopback = bytes_of({127, 0, 0, 1});

UDP loopback_socket()
{
    UDP u;
    u.open(0, loopback, true);
    return u;
}

ip_adr address_of(UDP& u)
{
    return ip_adr(loopback, u.get_port());
}

void send_to(UDP& from, UDP& to, const std::string& data)
{
    from.set(address_of(to));
    from.send(str(data.data(), (int)data.size()));
}

// The next datagram on u as text, "" when none comes within ten seconds.
std::string next_datagram(UDP& u)
{
    return udp_receive(u.fd(), 10000);
}

const int media_line = 3;

struct send_path {
    bool refuse_setup;
    bool refuse_receives;
    int slot_base;      // each path has slots of its own
    const char* name;
    bool refuse_fixed_files = false;
};

const send_path send_paths[] = {
    {false, false, 0, "io_uring"},
    {false, true, 150, "recvmmsg_fallback"},
    {true, false, 300, "sendto_fallback"},
};

class rtp_loop_batch_test : public ::testing::TestWithParam<send_path> {
protected:
    std::atomic<bool> stop{false};
    std::thread loop;
    timeout waker;
    std::vector<int> slots_used;

    void SetUp() override
    {
        mutexes_disabled = false;
        log_capture_start();
        set_log_category(0, true);
    }
    void TearDown() override
    {
        stop_rtp_loop(loop, stop, waker);
        udp_ring_refuse_setup = false;
        udp_ring_refuse_receives = false;
        udp_ring_refuse_fixed_files = false;
        srv_run_mutex.lock();
        for (int slot : slots_used) {
            call_port& port = call_ports[slot];
            call_port_map.erase(str(("batch-" + std::to_string(slot)).c_str()));
            port.passthrough.clear();
            port.listeners.clear();
            port.rtp4.close();
            port.rtcp4.close();
            port.ipv4 = false;
            port.in_use = false;
        }
        srv_run_mutex.unlock();
    }
    void start_loop()
    {
        udp_ring_refuse_setup = GetParam().refuse_setup;
        udp_ring_refuse_receives = GetParam().refuse_receives;
        udp_ring_refuse_fixed_files = GetParam().refuse_fixed_files;
        loop = std::thread([this] { run_rtp_loop(&stop); });
    }
    // The loop said which way its sends go; the fallback whenever the
    // setup was refused.
    void expect_send_path_announced()
    {
        std::string batched = "RTP loop: media sends batched through io_uring";
        std::string fallback = "RTP loop: io_uring not available (errno 1), media sent with sendto";
        if (GetParam().refuse_setup) {
            EXPECT_TRUE(log_capture_has(fallback));
            EXPECT_FALSE(log_capture_has(batched));
        } else {
            // A host that forbids io_uring falls back here too: one line either way.
            EXPECT_NE(log_capture_has(batched), log_capture_has(fallback));
        }
        std::string received = "RTP loop: media received through io_uring";
        std::string read = "RTP loop: io_uring receives not available (errno 1), media read with recvmmsg";
        if (GetParam().refuse_setup) {
            EXPECT_FALSE(log_capture_has(received));
        } else if (GetParam().refuse_receives) {
            EXPECT_TRUE(log_capture_has(read));
            EXPECT_FALSE(log_capture_has(received));
        } else if (log_capture_has(batched)) {
            EXPECT_TRUE(log_capture_has(received) || log_capture_has("RTP loop: io_uring receives not available"));
        }
    }
    // Each path has slots of its own: a port keeps its counters and latched
    // source from the run before.
    int slot_base() const { return GetParam().slot_base; }
    void take(int slot)
    {
        call_ports[slot].in_use = true;
        call_port_map.emplace(str(("batch-" + std::to_string(slot)).c_str()), slot);
        slots_used.push_back(slot);
    }
    // Port from relays its media line to port to, which sends it to receiver.
    void link(int from, int to, UDP& receiver)
    {
        take(from);
        take(to);
        call_ports[from].passthrough[media_line].socket = loopback_socket();
        call_ports[from].listeners.insert(to);
        call_ports[to].passthrough[media_line].socket = loopback_socket();
        call_ports[to].passthrough[media_line].remote = address_of(receiver);
    }
};

TEST_P(rtp_loop_batch_test, datagrams_waiting_on_one_socket_are_all_relayed_in_order)
{
    UDP sender = loopback_socket(), receiver = loopback_socket();
    srv_run_mutex.lock();
    int from = 60 + slot_base(), to = 61 + slot_base();
    link(from, to, receiver);
    UDP in = call_ports[from].passthrough[media_line].socket;
    srv_run_mutex.unlock();
    // Queued before the loop runs: more than one read takes at once, and
    // more than one pass reads (the rest is carried to the next pass).
    const int count = 150;
    std::vector<std::string> sent;
    for (int i = 0; i < count; i++) {
        sent.push_back(rtp_numbered(100 + i, "payload " + std::to_string(i)));
        send_to(sender, in, sent.back());
    }
    start_loop();
    std::vector<std::string> relayed;
    for (int i = 0; i < count; i++) {
        relayed.push_back(next_datagram(receiver));
        if (relayed.back().empty())
            break;
    }
    EXPECT_EQ(relayed, sent);
    expect_send_path_announced();
    srv_run_mutex.lock();
    EXPECT_EQ(call_ports[from].passthrough_packets, (uint64_t)count);
    EXPECT_EQ(call_ports[to].relayed_packets, (uint64_t)count);
    uint64_t payload = 0;
    for (const std::string& d : sent)
        payload += d.size() - 12;
    EXPECT_EQ(call_ports[to].relayed_bytes, payload);
    srv_run_mutex.unlock();
}

TEST_P(rtp_loop_batch_test, a_datagram_waiting_for_each_of_many_relays_goes_out_on_every_one)
{
    const int pairs = 24;
    UDP sender = loopback_socket();
    std::vector<UDP> receivers(pairs);
    std::vector<UDP> inputs;
    srv_run_mutex.lock();
    for (int i = 0; i < pairs; i++) {
        receivers[(size_t)i] = loopback_socket();
        int from = 80 + slot_base() + 2 * i;
        link(from, from + 1, receivers[(size_t)i]);
        inputs.push_back(call_ports[from].passthrough[media_line].socket);
    }
    srv_run_mutex.unlock();
    for (int i = 0; i < pairs; i++)
        send_to(sender, inputs[(size_t)i], rtp_numbered(i, "for pair " + std::to_string(i)));
    start_loop();
    for (int i = 0; i < pairs; i++)
        EXPECT_EQ(next_datagram(receivers[(size_t)i]), rtp_numbered(i, "for pair " + std::to_string(i)))
            << "pair " << i;
}

// A receiving port takes each queued packet in turn: the sequence numbers
// reach it without a gap and the last one is its highest. The sockets are
// edge-triggered: the port with more queued than one pass reads is carried
// on to the next pass without a new datagram to wake it.
TEST_P(rtp_loop_batch_test, rtp_datagrams_waiting_on_a_port_all_reach_its_receive_path)
{
    struct queued_case {
        int slot;
        int count;
    };
    const queued_case cases[] = {{70, 19}, {71, 150}};
    UDP peer = loopback_socket();
    std::vector<uint32_t> before;
    std::vector<UDP> inputs;
    srv_run_mutex.lock();
    for (const queued_case& c : cases) {
        take(c.slot + slot_base());
        call_port& port = call_ports[c.slot + slot_base()];
        port.ipv4 = true;
        port.rtp4 = loopback_socket();
        port.rtcp4 = loopback_socket();
        before.push_back(port.rx_packets);
        inputs.push_back(port.rtp4);
    }
    srv_run_mutex.unlock();
    for (size_t k = 0; k < std::size(cases); k++)
        for (int i = 0; i < cases[k].count; i++)
            send_to(peer, inputs[k], rtp_numbered(500 + i, "rtp " + std::to_string(i)));
    start_loop();
    for (size_t k = 0; k < std::size(cases); k++) {
        call_port& port = call_ports[cases[k].slot + slot_base()];
        uint32_t want = before[k] + (uint32_t)cases[k].count;
        EXPECT_TRUE(wait_under_srv_lock([&] { return port.rx_packets == want; })) << cases[k].count << " queued";
        srv_run_mutex.lock();
        EXPECT_EQ(port.rx_ext_seq & 0xffff, 500 + cases[k].count - 1);
        srv_run_mutex.unlock();
    }
}

// A port's RTP socket closed by another thread while the loop waits with its
// receive armed: its port can be bound again once the loop has been round
// (at once for the reading paths), the new socket gets what is sent there,
// and the port's counters stop; the loop serves the other port on.
TEST_P(rtp_loop_batch_test, a_port_socket_closed_while_armed_lets_its_port_go)
{
    UDP peer = loopback_socket();
    int closing = 130 + slot_base(), other = 131 + slot_base();
    UDP closing_input, other_input;
    srv_run_mutex.lock();
    for (int slot : {closing, other}) {
        take(slot);
        call_port& port = call_ports[slot];
        port.ipv4 = true;
        port.rtp4 = loopback_socket();
        port.rtcp4 = loopback_socket();
    }
    closing_input = call_ports[closing].rtp4;
    other_input = call_ports[other].rtp4;
    uint32_t other_before = call_ports[other].rx_packets;
    uint32_t closing_before = call_ports[closing].rx_packets;
    srv_run_mutex.unlock();
    int port_number = closing_input.get_port();
    start_loop();
    send_to(peer, closing_input, rtp_numbered(1, "first"));
    call_port& port = call_ports[closing];
    ASSERT_TRUE(wait_under_srv_lock([&] { return port.rx_packets == closing_before + 1; }));
    srv_run_mutex.lock();
    port.rtp4.close();
    srv_run_mutex.unlock();
    // The loop goes round on the other port's datagrams; at its next pass
    // the closed socket's receive is taken off and the port is free.
    UDP again;
    int sequence = 10;
    bool bound = false;
    for (int tries = 0; tries < 100 && !bound; tries++) {
        send_to(peer, other_input, rtp_numbered(sequence++, "other"));
        call_port& o = call_ports[other];
        uint32_t want = other_before + (uint32_t)(sequence - 10);
        ASSERT_TRUE(wait_under_srv_lock([&] { return o.rx_packets == want; }));
        bound = again.open(port_number, loopback, false);
    }
    ASSERT_TRUE(bound) << "port " << port_number << " still held";
    send_to(peer, again, rtp_numbered(2, "after the close"));
    EXPECT_EQ(next_datagram(again), rtp_numbered(2, "after the close"));
    srv_run_mutex.lock();
    EXPECT_EQ(port.rx_packets, closing_before + 1);
    srv_run_mutex.unlock();
}

INSTANTIATE_TEST_SUITE_P(paths, rtp_loop_batch_test, ::testing::ValuesIn(send_paths),
                         [](const ::testing::TestParamInfo<send_path>& info) { return info.param.name; });

// The same paths and one whose sockets are named on the ring, not
// registered. The relays of this case take slots of their own, the same on
// every path (TearDown clears their relays).
const send_path churn_paths[] = {
    {false, false, 0, "io_uring"},
    {false, true, 0, "recvmmsg_fallback"},
    {true, false, 0, "sendto_fallback"},
    {false, false, 0, "io_uring_named_files", true},
};

class rtp_loop_churn_test : public rtp_loop_batch_test {};

// A datagram taken on u within ten seconds: its bytes and sender port; ""
// when none came.
std::string receive_with_sender(UDP& u, int& sender_port)
{
    pollfd p = {u.fd(), POLLIN, 0};
    if (poll(&p, 1, 10000) != 1)
        return "";
    char buffer[2048];
    sockaddr_storage from;
    socklen_t length = sizeof from;
    ssize_t n = recvfrom(u.fd(), buffer, sizeof buffer, 0, (sockaddr*)&from, &length);
    if (n < 0)
        return "";
    ip_adr sender;
    ip_adr_from_sockaddr(from, length, sender);
    sender_port = sender.port;
    return std::string(buffer, (size_t)n);
}

// A payload whose every byte depends on the relay, round and place, so a
// datagram read from a buffer reused meanwhile, or cut, shows.
std::string churn_payload(int pair, int round, int k)
{
    std::string out = "pair " + std::to_string(pair) + " round " + std::to_string(round) + " #" + std::to_string(k) + " ";
    for (int i = 0; i < 120; i++)
        out.push_back((char)(pair * 31 + round * 7 + k * 3 + i));
    return out;
}

// Twelve relays; before each round one of them has both its sockets closed
// and opened again on another thread while the loop runs (the new sockets
// take the numbers the old ones had), then three datagrams go to every
// relay. Each receiver gets exactly its own datagrams, byte for byte, in
// order, from its relay's socket of that round.
TEST_P(rtp_loop_churn_test, relays_reopened_while_running_get_every_datagram_whole_and_their_own)
{
    const int pairs = 12, rounds = 36, per_round = 3, first_slot = 470;
    UDP sender = loopback_socket();
    std::vector<UDP> receivers(pairs);
    srv_run_mutex.lock();
    for (int i = 0; i < pairs; i++) {
        receivers[(size_t)i] = loopback_socket();
        int size = 1 << 20;
        setsockopt(receivers[(size_t)i].fd(), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        link(first_slot + 2 * i, first_slot + 2 * i + 1, receivers[(size_t)i]);
    }
    srv_run_mutex.unlock();
    start_loop();
    int reopened_same_number = 0;
    for (int round = 0; round < rounds; round++) {
        std::vector<UDP> inputs, outputs;
        srv_run_mutex.lock();
        int pair = round % pairs;
        call_port& from = call_ports[first_slot + 2 * pair];
        call_port& to = call_ports[first_slot + 2 * pair + 1];
        int in_fd = from.passthrough[media_line].socket.fd();
        int out_fd = to.passthrough[media_line].socket.fd();
        from.passthrough[media_line].socket.close();
        to.passthrough[media_line].socket.close();
        from.passthrough[media_line].socket = loopback_socket();
        to.passthrough[media_line].socket = loopback_socket();
        reopened_same_number += from.passthrough[media_line].socket.fd() == in_fd &&
                                to.passthrough[media_line].socket.fd() == out_fd;
        rtp_sockets_opened(from);
        rtp_sockets_opened(to);
        for (int i = 0; i < pairs; i++) {
            inputs.push_back(call_ports[first_slot + 2 * i].passthrough[media_line].socket);
            outputs.push_back(call_ports[first_slot + 2 * i + 1].passthrough[media_line].socket);
        }
        srv_run_mutex.unlock();
        for (int k = 0; k < per_round; k++)
            for (int i = 0; i < pairs; i++)
                send_to(sender, inputs[(size_t)i], rtp_numbered(round * per_round + k, churn_payload(i, round, k)));
        for (int i = 0; i < pairs; i++)
            for (int k = 0; k < per_round; k++) {
                int port = 0;
                std::string got = receive_with_sender(receivers[(size_t)i], port);
                ASSERT_EQ(got, rtp_numbered(round * per_round + k, churn_payload(i, round, k)))
                    << "relay " << i << " round " << round;
                EXPECT_EQ(port, outputs[(size_t)i].get_port()) << "relay " << i << " round " << round;
            }
    }
    // The case is about reused descriptor numbers: most reopenings got them.
    EXPECT_GT(reopened_same_number, rounds / 2);
    for (UDP& r : receivers) {
        pollfd p = {r.fd(), POLLIN, 0};
        EXPECT_EQ(poll(&p, 1, 0), 0) << "a datagram more than was sent";
    }
}

INSTANTIATE_TEST_SUITE_P(paths, rtp_loop_churn_test, ::testing::ValuesIn(churn_paths),
                         [](const ::testing::TestParamInfo<send_path>& info) { return info.param.name; });

} // namespace rtp_loop_batch
