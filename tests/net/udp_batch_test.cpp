// Several datagrams through one UDP socket in one call: what waits is read in
// order, also past an error the socket reports first (and, read as receive
// gives each, with that error as an empty datagram first); a batch sent goes
// out in order, and a datagram the kernel refuses does not stop the rest.
#include <gtest/gtest.h>

#include <netinet/in.h>

#include <string>
#include <vector>

#include "net/udp_batch.h"
#include "tests/net/net_test_util.h"

namespace udp_batch {

struct udp_batch_test : ::testing::Test {
    UDP a, b;
    std::vector<char> buffer = std::vector<char>((size_t)udp_batch_max * 2048);
    udp_datagram got[udp_batch_max];

    void SetUp() override
    {
        ASSERT_TRUE(a.open(0, v4_loopback, false));
        ASSERT_TRUE(b.open(0, v4_loopback, false));
        a.set(ip_adr(v4_loopback, b.get_port()));
    }
    // Every datagram waiting on b, read max at a time, as text.
    std::vector<std::string> drain_b(int max, std::vector<int>& per_read)
    {
        std::vector<std::string> out;
        for (int n; (n = udp_receive_batch(b, got, max, buffer.data(), 2048)) > 0;) {
            per_read.push_back(n);
            for (int i = 0; i < n; i++) {
                out.push_back(text_of(got[i].data));
                EXPECT_EQ(got[i].sender, ip_adr(v4_loopback, a.get_port()));
            }
        }
        return out;
    }
};

std::vector<std::string> numbered(int count)
{
    std::vector<std::string> out;
    for (int i = 0; i < count; i++)
        out.push_back("datagram " + std::to_string(i));
    return out;
}

TEST_F(udp_batch_test, waiting_datagrams_are_read_in_order_max_at_a_time)
{
    std::vector<std::string> sent = numbered(7);
    for (const std::string& d : sent)
        ASSERT_TRUE(a.send(str(d.data(), (int)d.size())));
    ASSERT_TRUE(readable(b));
    std::vector<int> per_read;
    EXPECT_EQ(drain_b(3, per_read), sent);
    EXPECT_EQ(per_read, (std::vector<int>{3, 3, 1}));
}

// With IP_RECVERR the port-unreachable answer to an earlier send is reported
// ahead of the datagrams queued on the socket: one read still returns them.
TEST_F(udp_batch_test, an_error_reported_first_does_not_hold_back_the_datagrams_behind_it)
{
    UDP closed;
    ASSERT_TRUE(closed.open(0, v4_loopback, false));
    int dead_port = closed.get_port();
    closed.close();
    int on = 1;
    ASSERT_EQ(setsockopt(b.fd(), IPPROTO_IP, IP_RECVERR, &on, sizeof(on)), 0);
    ASSERT_TRUE(a.send(str("one")));
    b.set(ip_adr(v4_loopback, dead_port));
    ASSERT_TRUE(b.send(str("to nobody")));
    ASSERT_TRUE(a.send(str("two")));
    ASSERT_TRUE(readable(b));
    log_capture log;
    ASSERT_EQ(udp_receive_batch(b, got, udp_batch_max, buffer.data(), 2048), 2);
    EXPECT_EQ(text_of(got[0].data), "one");
    EXPECT_EQ(text_of(got[1].data), "two");
    EXPECT_TRUE(log.has("UDP: recvmmsg returns error 111 127.0.0.1:" + std::to_string(dead_port)));
    EXPECT_EQ(udp_receive_batch(b, got, udp_batch_max, buffer.data(), 2048), 0);
}

// More datagrams than one call takes, one of them too big for UDP.
TEST_F(udp_batch_test, a_refused_datagram_is_skipped_and_the_rest_go_in_order)
{
    std::vector<std::string> texts = numbered(udp_batch_max + 4);
    std::string too_big(70000, 'x');
    std::vector<str> batch;
    std::vector<std::string> expected;
    for (size_t i = 0; i < texts.size(); i++) {
        if (i == 5 || i == texts.size() - 1) {
            batch.push_back(str(too_big.data(), (int)too_big.size()));
            continue;
        }
        batch.push_back(str(texts[i].data(), (int)texts[i].size()));
        expected.push_back(texts[i]);
    }
    EXPECT_EQ(udp_send_batch(a, batch.data(), (int)batch.size()), (int)expected.size());
    ASSERT_TRUE(readable(b));
    std::vector<int> per_read;
    EXPECT_EQ(drain_b(udp_batch_max, per_read), expected);
}

// udp_receive_each reads what waits in one call, each datagram as
// UDP::receive gives it: a refused send reported first is one empty datagram
// with the refused destination as its sender (and receive's log line), the
// datagrams behind it come with the next call; with nothing waiting the read
// is one empty datagram without a sender, as receive's.
TEST_F(udp_batch_test, each_datagram_waiting_is_read_as_receive_gives_it)
{
    struct read_case {
        const char* name;
        bool refused_first;
        int datagrams;
        std::vector<int> per_read;
    } cases[] = {
        {"datagrams waiting", false, 3, {3}},
        {"a refused send first", true, 2, {1, 2}},
        {"nothing waiting", false, 0, {1}},
    };
    for (const read_case& c : cases) {
        SCOPED_TRACE(c.name);
        UDP sender, receiver;
        ASSERT_TRUE(sender.open(0, v4_loopback, false));
        ASSERT_TRUE(receiver.open(0, v4_loopback, false));
        sender.set(ip_adr(v4_loopback, receiver.get_port()));
        int dead_port = 0;
        if (c.refused_first) {
            UDP closed;
            ASSERT_TRUE(closed.open(0, v4_loopback, false));
            dead_port = closed.get_port();
            closed.close();
            int on = 1;
            ASSERT_EQ(setsockopt(receiver.fd(), IPPROTO_IP, IP_RECVERR, &on, sizeof(on)), 0);
            receiver.set(ip_adr(v4_loopback, dead_port));
            ASSERT_TRUE(receiver.send(str("to nobody")));
        }
        std::vector<std::string> sent = numbered(c.datagrams);
        for (const std::string& d : sent)
            ASSERT_TRUE(sender.send(str(d.data(), (int)d.size())));
        if (c.datagrams > 0 || c.refused_first) {
            ASSERT_TRUE(readable(receiver));
        }
        log_capture log;
        std::vector<std::string> texts;
        for (size_t r = 0; r < c.per_read.size(); r++) {
            int n = udp_receive_each(receiver, got, udp_batch_max, buffer.data(), 2048);
            ASSERT_EQ(n, c.per_read[r]) << "read " << r;
            for (int i = 0; i < n; i++) {
                if (got[i].data.empty()) {
                    ip_adr expected = c.refused_first ? ip_adr(v4_loopback, dead_port) : ip_adr();
                    EXPECT_EQ(got[i].sender, expected) << "read " << r;
                    continue;
                }
                texts.push_back(text_of(got[i].data));
                EXPECT_EQ(got[i].sender, ip_adr(v4_loopback, sender.get_port()));
            }
        }
        EXPECT_EQ(texts, sent);
        if (c.refused_first) {
            EXPECT_TRUE(log.has("UDP: recvfrom returns ECONNREFUSED 127.0.0.1:" + std::to_string(dead_port)));
        }
    }
}

TEST_F(udp_batch_test, nothing_goes_without_a_destination)
{
    str one("one");
    a.set(ip_adr(v4_loopback, 0));
    EXPECT_EQ(udp_send_batch(a, &one, 1), 0);
    EXPECT_EQ(udp_send_batch(b, &one, 0), 0);
}

} // namespace udp_batch
