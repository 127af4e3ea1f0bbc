// tests/sip/transactions_util.h -- a fixture for the transaction tests: our
// SIP UDP socket and a peer's socket on the loopback, the router's
// travel_backward recorded, the SIP worker's timers fired one by one in due
// order, the delay each retransmission or lifetime timer was armed with, and
// the finished (compact) records.
#pragma once

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "runtime/timeout.h"
#include "sip/dialog_cseqs.h"
#include "sip/pending_packets.h"
#include "sip/request_router.h"
#include "sip/sip_socket_send.h"
#include "sip/transactions.h"
#include "tests/common/ports.h"
#include "tests/common/text.h"
#include "tests/common/log_capture.h"
#include "tests/sip/sip_ports_util.h"
#include "tests/sip/sip_test_util.h"

namespace transactions_util {

inline std::vector<sip_packet> backward;    // responses handed to travel_backward

inline void record_backward(const sip_packet& response)
{
    backward.push_back(response);
}

} // namespace transactions_util

class transactions_fixture : public ::testing::Test {
protected:
    int our_port = 0;
    int peer_port = 0;
    int peer_fd = -1;

    void SetUp() override
    {
        check_ports = false;
        log_capture_start();
        forget_records();
        dialog_cseqs.clear();
        transactions_util::backward.clear();
        sip_stack_test_seam.travel_backward = &transactions_util::record_backward;
        our_port = free_sip_port();
        open_sip_ports_on("127.0.0.1:" + std::to_string(our_port), std::to_string(free_sip_port()),
                          std::to_string(free_sip_port()));
        peer_fd = open_peer(peer_port);
    }
    void TearDown() override
    {
        forget_records();
        sip_stack_test_seam.travel_backward = nullptr;
        close(peer_fd);
        log_up = false;
    }

    static void forget_records()
    {
        pending_packets_clear();
        pending_packet_callids.clear();
    }

    static int open_peer(int& out_port)
    {
        out_port = free_sip_port();
        int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a = loopback_address(out_port);
        EXPECT_EQ(bind(fd, (sockaddr*)&a, sizeof a), 0);
        return fd;
    }

    // The next datagram at the peer, "" when none comes within a few seconds.
    std::string peer_receive(int wait_ms = 3000) { return udp_receive(peer_fd, wait_ms); }
    // True when nothing waits at the peer now.
    bool peer_silent() { return peer_receive(0).empty(); }

    // A request from us to the peer over UDP.
    sip_packet request(const char* method, const char* call_id)
    {
        name_addr from, to;
        from.set(str("<sip:pbx@127.0.0.1>"));
        from.set_tag(str("ourtag"));
        to.set(str("<sip:peer@127.0.0.1>"));
        sip_packet p{str(method), from, to, str(call_id), str::null};
        p.request_uri.set(str_of("sip:peer@127.0.0.1:" + std::to_string(peer_port)));
        p.destinations = str_of("udp 127.0.0.1 " + std::to_string(peer_port));
        return p;
    }
    // A request the peer sent us, and our response to it.
    sip_packet peer_request(const char* method, const char* call_id, unsigned cseq)
    {
        name_addr from, to;
        from.set(str("<sip:peer@127.0.0.1>"));
        from.set_tag(str("peertag"));
        to.set(str("<sip:pbx@127.0.0.1>"));
        sip_packet p{str(method), from, to, str(call_id), str::null};
        p.cseq = cseq;
        p.vias.push_back(str_of("SIP/2.0/UDP 127.0.0.1:" + std::to_string(peer_port) + ";branch=z9hG4bK-peer"));
        p.transport = sip_transport(sip_transport::udp);
        p.peer = ip_adr(string_to_ip(str("127.0.0.1")), peer_port);
        return p;
    }

    // The record of the newest message of a Call-ID (the lowest number), or null.
    static pending_packet* newest(const char* call_id, int* out_number = nullptr)
    {
        auto range = pending_packet_callids.equal_range(transaction_call_id(str(call_id)));
        pending_packet* found = nullptr;
        int lowest = 0;
        for (auto it = range.first; it != range.second; ++it)
            if (pending_packet* r = pending_packet_find(it->second); r && it->second < lowest) {
                found = r;
                lowest = it->second;
            }
        if (found && out_number)
            *out_number = lowest;
        return found;
    }

    // The newest finished record of a Call-ID, or null.
    static const finished_packet* newest_finished(const char* call_id)
    {
        const finished_packet* found = nullptr;
        for (const auto& [key, f] : finished_packets)
            if (key.call_id == str(call_id) && (!found || f.number < found->number))
                found = &f;
        return found;
    }
    // The finished records due first end, as when their timer fires.
    static void end_first_finished()
    {
        ASSERT_NE(finished_packet_sweep.queue, nullptr) << "the timer of the finished records is set";
        callback end = finished_packet_sweep.cb;
        end.invoke();
    }

    static bool armed(const timeout& t) { return t.queue != nullptr; }

    // The delay in ms, a multiple of 500 from 500 to 32000, that the timer was
    // armed with at some moment between before and after; -1 when none fits.
    static int armed_delay(const timeout& t, const rtimestamp& before, const rtimestamp& after)
    {
        if (!armed(t))
            return -1;
        int64_t due = t.position->first.ns;
        for (int ms = 500; ms <= 32000; ms += 500) {
            int64_t d = (int64_t)ms * 1000000;
            if (due - d >= before.ns && due - d <= after.ns)
                return ms;
        }
        return -1;
    }

    // Fires the first entry of the SIP worker's queue, which must be this timer.
    static void fire(const timeout& t)
    {
        ASSERT_FALSE(sip_thread_queue.entries.empty());
        ASSERT_EQ(sip_thread_queue.entries.begin()->second.timer, &t);
        sip_thread_queue.fire_next();
    }

    // Retransmits until the next one would fall after the lifetime ends;
    // the sending times in ms from the first send at 0. Every send reaches
    // the peer with the same request or response line.
    std::vector<int> retransmission_schedule(pending_packet& r, rtimestamp before, rtimestamp after,
                                             const std::string& first_line)
    {
        std::vector<int> times = {0};
        for (;;) {
            int delay = armed_delay(r.retransmit_timer, before, after);
            if (delay < 0 || times.back() + delay >= transaction_lifetime_ms)
                break;
            before = rtimestamp::now();
            fire(r.retransmit_timer);
            after = rtimestamp::now();
            times.push_back(times.back() + delay);
            std::string sent = peer_receive();
            EXPECT_EQ(sent.substr(0, sent.find("\r\n")), first_line);
        }
        return times;
    }

    static std::vector<std::string> logged_starting(const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& l : log_capture_lines())
            if (l.compare(0, prefix.size(), prefix) == 0)
                out.push_back(l);
        return out;
    }
};
