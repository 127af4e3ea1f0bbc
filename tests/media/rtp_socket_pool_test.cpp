// The pool of ready RTP socket sets: a port takes a pooled set as a fresh
// pair of the configured range, no set goes to two holders, a released set
// rests before another port gets it (or closes when the pool is not kept),
// the pair of an unused family goes back with its set, a set that no longer
// fits the range is closed rather than handed out, and nothing that reached
// a pooled socket before its port took it is left for the port.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <set>

#include "media/rtp_socket_pool.h"
#include "net/ip_families.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/ports.h"
#include "tests/media/call_port_fixture.h"

namespace rtp_socket_pool_test {

class rtp_socket_pool : public call_port_test {
protected:
    void SetUp() override
    {
        call_port_test::SetUp();
        rtp_socket_pool_clear();
    }
    void TearDown() override
    {
        rtp_socket_pool_clear();
        rtp_socket_pool_reuse_sets(false);
        rtp_socket_rest_ms = 2000;
        call_port_test::TearDown();
    }
    static void use_range(int begin, int end)
    {
        rtp_port_begin = rtp_port_end = 0;
        set_setting_raw(setting_port_begin, str(std::to_string(begin).c_str()));
        set_setting_raw(setting_port_end, str(std::to_string(end).c_str()));
    }
    // The start of count free ports claimed from the other test processes:
    // a fixed range could be taken by some other process's socket between a
    // release and the reuse the test looks for.
    static int free_range(int count)
    {
        int begin = free_port_block(count);
        EXPECT_GT(begin, 0) << "no block of " << count << " free ports";
        return begin;
    }
};

TEST_F(rtp_socket_pool, ports_take_pooled_pairs_of_the_range_and_never_share_one)
{
    const int span = 64;
    int begin = free_range(span);
    ASSERT_GT(begin, 0);
    use_range(begin, begin + span);
    rtp_socket_pool_fill();
    ASSERT_EQ(rtp_socket_pool_count(), rtp_socket_pool_size);
    std::set<int> held;
    // The pool's sets, then one the port opens itself, then the refilled pool's.
    for (int round = 0; round < 2; round++) {
        for (int i = 0; i <= rtp_socket_pool_size; i++) {
            std::string id = "pool-" + std::to_string(round) + "-" + std::to_string(i);
            int slot = open_dialog(id.c_str(), "t", "");
            ASSERT_GE(slot, 0);
            const call_port& cp = call_ports[slot];
            ASSERT_TRUE(cp.rtp4.is_open()) << id;
            int p = bound_port(cp.rtp4);
            EXPECT_EQ(p % 2, 0) << id;
            EXPECT_GE(p, begin) << id;
            EXPECT_LT(p, begin + span) << id;
            EXPECT_EQ(bound_port(cp.rtcp4), p + 1) << id;
            EXPECT_EQ(text(cp.local_sdp.media.at(0).port), std::to_string(p)) << id;
            EXPECT_TRUE(held.insert(p).second) << id << ": port " << p << " handed out twice";
        }
        EXPECT_EQ(rtp_socket_pool_count(), 0);
        rtp_socket_pool_fill();
    }
}

// Without reuse (ports driven alone) a released set closes at once; with
// it, the set rests: held, and handed to no port while another pair is
// free; after its rest, or when the range has no other pair left, it goes
// to the next port with nothing that reached it meanwhile.
TEST_F(rtp_socket_pool, a_released_set_rests_before_its_reuse_or_closes_without_reuse)
{
    struct row {
        const char* why;
        bool reused;
        int rest_ms;
        int pairs;                      // in the range
        bool held_after_release;
        bool next_gets_it;              // else the range's other pair
        int resting_after_next;
    } rows[] = {
        {"sets not reused", false, 60000, 1, false, true, 0},
        {"resting, another pair free", true, 60000, 2, true, false, 1},
        {"resting, no other pair", true, 60000, 1, true, true, 0},
        {"rest over", true, 0, 1, true, true, 0},
    };
    for (const row& w : rows) {
        rtp_socket_pool_clear();
        int begin = free_range(4);
        ASSERT_GT(begin, 0) << w.why;
        use_range(begin, begin + 2 * w.pairs);
        rtp_socket_rest_ms = w.rest_ms;
        rtp_socket_pool_reuse_sets(w.reused);
        if (w.reused)
            rtp_socket_pool_fill();
        int slot = open_dialog(w.why, "t", "");
        ASSERT_GE(slot, 0) << w.why;
        int p = bound_port(call_ports[slot].rtp4);
        ASSERT_GT(p, 0) << w.why;
        call_port::release(slot);
        EXPECT_EQ(udp_port_is_free(p), !w.held_after_release) << w.why;
        EXPECT_EQ(udp_port_is_free(p + 1), !w.held_after_release) << w.why;
        EXPECT_EQ(rtp_socket_resting_count(), w.held_after_release ? 1 : 0) << w.why;

        int sender_port = 0;
        int sender = loopback_udp_socket(sender_port);
        ASSERT_GE(sender, 0);
        udp_send_to(sender, p, "stale rtp");
        udp_send_to(sender, p + 1, "stale rtcp");
        int next = open_dialog((std::string(w.why) + " next").c_str(), "t", "");
        ASSERT_GE(next, 0) << w.why;
        const call_port& cp = call_ports[next];
        ASSERT_TRUE(cp.rtp4.is_open()) << w.why;
        EXPECT_EQ(bound_port(cp.rtp4) == p, w.next_gets_it) << w.why;
        EXPECT_EQ(rtp_socket_resting_count(), w.resting_after_next) << w.why;
        if (bound_port(cp.rtp4) == p) {
            EXPECT_EQ(bound_port(cp.rtcp4), p + 1) << w.why;
            char buffer[64];
            EXPECT_LT(recv(cp.rtp4.fd(), buffer, sizeof buffer, MSG_DONTWAIT), 0) << w.why;
            EXPECT_LT(recv(cp.rtcp4.fd(), buffer, sizeof buffer, MSG_DONTWAIT), 0) << w.why;
            udp_send_to(sender, p, "fresh");
            EXPECT_EQ(udp_receive(cp.rtp4.fd(), 2000), "fresh") << w.why;
        }
        close(sender);
        call_port::release(next);
    }
}

// Binding the IPv6 loopback on the port tells whether a socket holds it.
static bool ipv6_port_is_free(int port)
{
    int s = socket(AF_INET6, SOCK_DGRAM, 0);
    sockaddr_in6 a = {};
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_loopback;
    a.sin6_port = htons((uint16_t)port);
    bool free = s >= 0 && bind(s, (sockaddr*)&a, sizeof a) == 0;
    if (s >= 0)
        close(s);
    return free;
}

// The pair of the family a call does not use leaves the port (unread, its
// handles closed) but, while sets are reused, stays bound to go back with
// the set: the next port has both families on the one number again.
TEST_F(rtp_socket_pool, the_unused_familys_pair_goes_back_with_the_set)
{
    int probe = socket(AF_INET6, SOCK_DGRAM, 0);
    sockaddr_in6 a = {};
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_loopback;
    bool has_ipv6 = probe >= 0 && bind(probe, (sockaddr*)&a, sizeof a) == 0;
    if (probe >= 0)
        close(probe);
    if (!has_ipv6)
        GTEST_SKIP() << "this host has no IPv6";
    bool saved4 = system_ipv4, saved6 = system_ipv6;
    system_ipv4 = system_ipv6 = true;
    struct row {
        const char* why;
        bool reused;
        bool ipv6_kept_aside;
    } rows[] = {
        {"sets not reused: closed", false, false},
        {"sets reused: set aside", true, true},
    };
    for (const row& w : rows) {
        rtp_socket_pool_clear();
        int begin = free_range(2);
        ASSERT_GT(begin, 0) << w.why;
        use_range(begin, begin + 2);
        rtp_socket_rest_ms = 0;
        rtp_socket_pool_reuse_sets(w.reused);
        if (w.reused)
            rtp_socket_pool_fill();
        int slot = open_dialog(w.why, "t", "");
        ASSERT_GE(slot, 0) << w.why;
        call_port& cp = call_ports[slot];
        ASSERT_TRUE(cp.ipv4 && cp.ipv6) << w.why;
        ASSERT_EQ(bound_port(cp.rtp6), begin) << w.why;
        rtp_socket_set_aside_pair(cp, true);
        EXPECT_FALSE(cp.ipv6) << w.why;
        EXPECT_FALSE(cp.rtp6.is_open()) << w.why;
        EXPECT_FALSE(cp.rtcp6.is_open()) << w.why;
        EXPECT_TRUE(cp.ipv4 && cp.rtp4.is_open()) << w.why;
        EXPECT_EQ(ipv6_port_is_free(begin), !w.ipv6_kept_aside) << w.why;
        EXPECT_EQ(ipv6_port_is_free(begin + 1), !w.ipv6_kept_aside) << w.why;
        call_port::release(slot);
        int next = open_dialog((std::string(w.why) + " next").c_str(), "t", "");
        ASSERT_GE(next, 0) << w.why;
        const call_port& again = call_ports[next];
        EXPECT_TRUE(again.ipv4 && again.ipv6) << w.why;
        EXPECT_EQ(bound_port(again.rtp4), begin) << w.why;
        EXPECT_EQ(bound_port(again.rtp6), begin) << w.why;
        EXPECT_EQ(bound_port(again.rtcp6), begin + 1) << w.why;
        call_port::release(next);
    }
    system_ipv4 = saved4;
    system_ipv6 = saved6;
}

TEST_F(rtp_socket_pool, sets_outside_a_changed_range_are_closed_not_handed_out)
{
    // A range of one pair: the pool holds that pair.
    rtp_socket_pool_reuse_sets(true);
    int old_begin = free_range(2), new_begin = free_range(64);
    ASSERT_GT(old_begin, 0);
    ASSERT_GT(new_begin, 0);
    use_range(old_begin, old_begin + 2);
    rtp_socket_pool_fill();
    ASSERT_EQ(rtp_socket_pool_count(), 1);
    EXPECT_FALSE(udp_port_is_free(old_begin));
    use_range(new_begin, new_begin + 64);
    int slot = open_dialog("pool-new", "t", "");
    ASSERT_GE(slot, 0);
    int p = bound_port(call_ports[slot].rtp4);
    EXPECT_GE(p, new_begin);
    EXPECT_LT(p, new_begin + 64);
    EXPECT_EQ(rtp_socket_pool_count(), 0);
    // The refill job closes it (the port's own thread does not).
    rtp_socket_pool_fill();
    EXPECT_TRUE(udp_port_is_free(old_begin));
    EXPECT_TRUE(udp_port_is_free(old_begin + 1));
}

// A pooled set carries the marking of the setting when it was opened; a
// port whose setting changed since gets its own.
TEST_F(rtp_socket_pool, a_taken_set_carries_the_ports_marking)
{
    struct row {
        const char* why;
        const char* pooled_with;
        const char* port_with;
    } rows[] = {
        {"same setting", "46", "46"},
        {"changed since the set was pooled", "46", "26"},
        {"cleared since", "46", ""},
    };
    for (const row& w : rows) {
        rtp_socket_pool_clear();
        int begin = free_range(64);
        ASSERT_GT(begin, 0) << w.why;
        use_range(begin, begin + 64);
        set_setting_raw(setting_tos_rtp, str(w.pooled_with));
        rtp_socket_pool_fill();
        set_setting_raw(setting_tos_rtp, str(w.port_with));
        int slot = open_dialog(w.why, "t", "");
        ASSERT_GE(slot, 0) << w.why;
        const call_port& cp = call_ports[slot];
        for (const UDP* u : {&cp.rtp4, &cp.rtcp4}) {
            int tos = -1;
            socklen_t n = sizeof tos;
            ASSERT_EQ(getsockopt(u->fd(), IPPROTO_IP, IP_TOS, &tos, &n), 0) << w.why;
            EXPECT_EQ(tos, dscp_to_tos(str(w.port_with))) << w.why;
        }
        call_port::release(slot);
    }
}

TEST_F(rtp_socket_pool, datagrams_that_reached_a_pooled_socket_are_dropped_at_the_take)
{
    int begin = free_range(2);
    ASSERT_GT(begin, 0);
    use_range(begin, begin + 2);
    rtp_socket_pool_fill();
    ASSERT_EQ(rtp_socket_pool_count(), 1);
    int sender_port = 0;
    int sender = loopback_udp_socket(sender_port);
    ASSERT_GE(sender, 0);
    udp_send_to(sender, begin, "stale rtp");
    udp_send_to(sender, begin + 1, "stale rtcp");
    int slot = open_dialog("pool-stale", "t", "");
    ASSERT_GE(slot, 0);
    const call_port& cp = call_ports[slot];
    ASSERT_EQ(bound_port(cp.rtp4), begin);
    char buffer[64];
    EXPECT_LT(recv(cp.rtp4.fd(), buffer, sizeof buffer, MSG_DONTWAIT), 0);
    EXPECT_LT(recv(cp.rtcp4.fd(), buffer, sizeof buffer, MSG_DONTWAIT), 0);
    // What comes after the take is the port's.
    udp_send_to(sender, begin, "fresh");
    EXPECT_EQ(udp_receive(cp.rtp4.fd(), 2000), "fresh");
    close(sender);
}

} // namespace rtp_socket_pool_test
