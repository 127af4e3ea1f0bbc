// The addresses a UDP socket keeps ready for the kernel: a send goes to the
// destination set last, also when it changes back and forth (the converted
// address is kept between sets), and a batch read names the right sender of
// each datagram when several peers take turns, one of them on another
// address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/udp_batch.h"
#include "tests/net/net_test_util.h"

namespace udp_addresses {

const str loopback_2 = bytes_of({127, 0, 0, 2});

std::string next_text(UDP& u)
{
    if (!readable(u))
        return "";
    char buffer[2048];
    ssize_t n = recv(u.fd(), buffer, sizeof buffer, MSG_DONTWAIT);
    return n < 0 ? "" : std::string(buffer, (size_t)n);
}

TEST(udp_addresses_test, a_send_goes_where_the_last_set_points)
{
    UDP from, x, y;
    ASSERT_TRUE(from.open(0, v4_loopback, false));
    ASSERT_TRUE(x.open(0, v4_loopback, false));
    ASSERT_TRUE(y.open(0, v4_loopback, false));
    struct step {
        UDP* to;
        const char* text;
    };
    const step steps[] = {{&x, "first"}, {&x, "again"}, {&y, "moved"}, {&x, "back"}, {&y, "bytes"}};
    for (const step& s : steps) {
        ASSERT_TRUE(from.set(ip_adr(v4_loopback, s.to->get_port())));
        std::string t = s.text;
        if (t == "bytes")
            EXPECT_TRUE(from.send_bytes(t.data(), (int)t.size()));
        else
            EXPECT_TRUE(from.send(str(t.c_str())));
        EXPECT_EQ(next_text(*s.to), t);
    }
    from.set(ip_adr(v4_loopback, 0));
    EXPECT_FALSE(from.send(str("nowhere")));
    EXPECT_FALSE(from.send_bytes("nowhere", 7));
}

TEST(udp_addresses_test, each_datagram_of_a_batch_names_its_own_sender)
{
    UDP to, a, b, c;
    ASSERT_TRUE(to.open(0, v4_loopback, false));
    ASSERT_TRUE(a.open(0, v4_loopback, false));
    ASSERT_TRUE(b.open(0, v4_loopback, false));
    bool second_address = c.open(0, loopback_2, false);
    std::vector<UDP*> senders = {&a, &b, &a};
    if (second_address)
        senders.push_back(&c);
    senders.push_back(&a);
    for (UDP* s : senders) {
        s->set(ip_adr(v4_loopback, to.get_port()));
        ASSERT_TRUE(s->send(str("x")));
    }
    ASSERT_TRUE(readable(to));
    std::vector<char> buffer((size_t)udp_batch_max * 2048);
    udp_datagram got[udp_batch_max];
    // The slots keep the sender of an earlier read: a later one overwrites it.
    for (udp_datagram& d : got)
        d.sender = ip_adr(v4_loopback, 1);
    int n = udp_receive_batch(to, got, udp_batch_max, buffer.data(), 2048);
    ASSERT_EQ(n, (int)senders.size());
    for (int i = 0; i < n; i++) {
        UDP* s = senders[(size_t)i];
        EXPECT_EQ(got[i].sender, ip_adr(s == &c ? loopback_2 : v4_loopback, s->get_port())) << "datagram " << i;
    }
}

} // namespace udp_addresses
