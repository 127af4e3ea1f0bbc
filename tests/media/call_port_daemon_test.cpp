// The media sockets of call ports seen from outside: a daemon with a hook that
// allocates and releases ports (media_port_daemon) is asked for ports, and ss
// shows which UDP sockets it holds: even RTP ports with RTCP one above, inside
// the configured range (or the built-in one when the range is empty), not
// handed out again right after release (they rest first); a range without a
// free pair gives a port without sockets.
// The codec preference a port copies is the configured one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "media/rtp_socket_pool.h"
#include "tests/common/port_daemon_client.h"

namespace call_port_daemon_test {

// The UDP ports on which process pid has a bound socket, any address family.
std::multiset<int> udp_ports_of(pid_t pid)
{
    std::multiset<int> out;
    FILE* f = popen("ss -H -l -u -n -p 2>/dev/null", "r");
    if (!f)
        return out;
    std::string owner = "pid=" + std::to_string(pid) + ",";
    char line[4096];
    while (fgets(line, sizeof line, f)) {
        std::istringstream words(line);
        std::string state, recv_q, send_q, local;
        words >> state >> recv_q >> send_q >> local;
        size_t colon = local.rfind(':');
        if (std::string(line).find(owner) != std::string::npos && colon != std::string::npos)
            out.insert(atoi(local.c_str() + colon + 1));
    }
    pclose(f);
    return out;
}

// The first port of count free UDP ports, even, claimed from other tests;
// -1 when a bounded number of draws found none. The blocks are drawn below the
// range free_port draws single ports from (10000 up): there every test of the
// machine holds claims for minutes, scattered, and a run of count unclaimed
// ports is rare. A draw that fails gives its claims back.
int claim_udp_block(int count)
{
    std::mt19937 draw((unsigned)getpid() * 2654435761u ^ (unsigned)time(nullptr));
    const int low = 2000, high = 10000;
    for (int attempt = 0; attempt < 100; attempt++) {
        int base = (low + (int)(draw() % (unsigned)(high - low - count))) & ~1;
        std::vector<int> claimed;
        bool ok = true;
        for (int p = base; p < base + count && ok; p++) {
            ok = claim_test_port(p);
            if (ok)
                claimed.push_back(p);
            ok = ok && udp_port_is_free(p);
        }
        if (ok)
            return base;
        for (int p : claimed)
            release_test_port(p);
    }
    return -1;
}

class call_port_daemon : public port_daemon_test {
protected:
    // The daemon's UDP ports inside [low, high).
    std::multiset<int> ports_in(int low, int high)
    {
        std::multiset<int> out;
        for (int p : udp_ports_of(daemon))
            if (p >= low && p < high)
                out.insert(p);
        return out;
    }
};

struct range_case {
    const char* label;
    int begin_offset, end_offset;   // the settings, from the claimed block's start
    bool built_in;                  // the ports lie in 49152..57344, else in the setting
};

TEST_F(call_port_daemon, media_sockets_are_even_pairs_inside_the_range_and_rest_after_release)
{
    const int block = 40;
    const range_case cases[] = {
        {"a range of the settings", 0, block, false},
        {"begin equal to end", 0, 0, true},
        {"begin above end", 20, 10, true},
    };
    int base = claim_udp_block(block);
    ASSERT_GE(base, 0) << "no block of " << block << " free UDP ports";
    for (const range_case& c : cases) {
        int low = c.built_in ? 49152 : base + c.begin_offset;
        int high = c.built_in ? 57344 : base + c.end_offset;
        start_with("<port_begin>" + std::to_string(base + c.begin_offset) + "</port_begin><port_end>" +
                   std::to_string(base + c.end_offset) + "</port_end>");
        ASSERT_FALSE(HasFatalFailure()) << c.label;
        std::vector<int> slots, rtp_ports;
        for (int i = 0; i < 4; i++) {
            int slot, rtp;
            alloc("range-" + std::to_string(i), slot, rtp);
            ASSERT_FALSE(HasFatalFailure()) << c.label;
            EXPECT_EQ(rtp % 2, 0) << c.label << ": " << rtp;
            EXPECT_GE(rtp, low) << c.label;
            EXPECT_LT(rtp, high) << c.label;
            slots.push_back(slot);
            rtp_ports.push_back(rtp);
        }
        std::multiset<int> held = ports_in(low, high);
        for (int rtp : rtp_ports) {
            EXPECT_GE(held.count(rtp), 1u) << c.label << ": RTP " << rtp;
            EXPECT_EQ(held.count(rtp), held.count(rtp + 1)) << c.label << ": RTCP above " << rtp;
        }
        // In a range of its own, the daemon holds nothing but these pairs and
        // the pairs its pool keeps ready for the next ports.
        if (!c.built_in) {
            std::set<int> pooled;
            for (int p : held)
                if (!std::count(rtp_ports.begin(), rtp_ports.end(), p & ~1))
                    pooled.insert(p & ~1);
            EXPECT_LE((int)pooled.size(), rtp_socket_pool_size) << c.label;
            for (int p : pooled)
                EXPECT_EQ(held.count(p), held.count(p + 1)) << c.label << ": pooled " << p;
        }
        for (int slot : slots)
            EXPECT_EQ(ask("release " + std::to_string(slot)), "released " + std::to_string(slot));
        // The released pairs rest before their reuse: the next ports get others.
        std::vector<int> next_slots;
        for (int i = 0; i < 4; i++) {
            int slot, rtp;
            alloc("range-next-" + std::to_string(i), slot, rtp);
            ASSERT_FALSE(HasFatalFailure()) << c.label;
            EXPECT_GE(rtp, low) << c.label;
            EXPECT_LT(rtp, high) << c.label;
            EXPECT_EQ(std::count(rtp_ports.begin(), rtp_ports.end(), rtp), 0) << c.label << ": " << rtp << " again";
            next_slots.push_back(slot);
        }
        for (int slot : next_slots)
            EXPECT_EQ(ask("release " + std::to_string(slot)), "released " + std::to_string(slot));
    }
}

TEST_F(call_port_daemon, a_range_without_a_free_pair_gives_a_port_without_media_sockets)
{
    int base = claim_udp_block(2);
    ASSERT_GE(base, 0) << "no pair of free UDP ports";
    // Another process holds the RTP port of the only pair.
    int blocker = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);   // not inherited by the daemon
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)base);
    ASSERT_EQ(bind(blocker, (sockaddr*)&a, sizeof a), 0);
    start_with("<port_begin>" + std::to_string(base) + "</port_begin><port_end>" + std::to_string(base + 2) +
               "</port_end>");
    ASSERT_FALSE(HasFatalFailure());
    int slot, rtp;
    alloc("crowded", slot, rtp);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(rtp, 0);
    EXPECT_TRUE(wait_log("Could not allocate new ports!", 20)) << log_text();
    EXPECT_TRUE(ports_in(base, base + 2).empty());
    // The dialog keeps its port.
    EXPECT_EQ(ask("find crowded tag-crowded"), "slot " + std::to_string(slot));
    ask("release " + std::to_string(slot));
    EXPECT_EQ(ask("find crowded tag-crowded"), "slot -1");
    close(blocker);
}

struct preference_case {
    const char* setting;
    const char* port_list;      // by rtpmap names of the payload types
};

TEST_F(call_port_daemon, a_port_copies_the_configured_codec_preference)
{
    const preference_case cases[] = {
        {"8 18 0", "codecs pcma/8000 g729/8000 pcmu/8000 telephone-event/8000"},
        {"g722 3 nonsense", "codecs g722/8000 gsm/8000 telephone-event/8000"},
    };
    for (const preference_case& c : cases) {
        start_with(std::string("<codec_preference>") + c.setting + "</codec_preference>");
        ASSERT_FALSE(HasFatalFailure()) << c.setting;
        int slot, rtp;
        alloc("preference", slot, rtp);
        ASSERT_FALSE(HasFatalFailure()) << c.setting;
        EXPECT_EQ(ask("codecs " + std::to_string(slot)), c.port_list) << c.setting;
    }
}

}  // namespace call_port_daemon_test
