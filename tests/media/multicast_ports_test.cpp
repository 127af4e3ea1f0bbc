// The paging send sockets over real loopback sockets: one socket per
// configured address (or one per family in use), a failed bind kept without a
// descriptor, every datagram sent once from each socket of the group's
// family, and a relayed packet of a paging port going out through them. A
// unicast loopback receiver stands in for the group here; the daemon test
// sends to a real group.
#include <fcntl.h>
#include <sys/socket.h>

#include <set>

#include "media/multicast_ports.h"
#include "media/rtp_destination.h"
#include "net/ip_families.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/text.h"
#include "tests/media/rtp_receive_fixture.h"

using namespace rtp_receive_fixture;

namespace multicast_ports_test {

str v4(int a, int b, int c, int d)
{
    return str((u8)a, (u8)b, (u8)c, (u8)d);
}

str v6_loopback()
{
    // Sixteen zero bytes with the last one, index 15, set to 1 give ::1 in raw 16-byte form.
    str a((unsigned char)0, 16);
    a.set_char(15, 1);
    return a;
}

// The address and port a socket is bound to; empty without a descriptor.
ip_adr bound_address(const UDP& u)
{
    sockaddr_storage sa;
    socklen_t length = sizeof sa;
    ip_adr a;
    // The system picks the port at bind, so the address has to be asked back from the socket.
    // sockaddr_storage has room for either family, and the result stays empty when the call fails.
    if (u.fd() >= 0 && getsockname(u.fd(), (sockaddr*)&sa, &length) == 0)
        ip_adr_from_sockaddr(sa, length, a);
    return a;
}

// Leaves the port out, since it differs from run to run, so the result can be compared with fixed
// text. A socket without a descriptor gives "" and still takes its place in bound_texts.
std::string bound_text(const UDP& u)
{
    ip_adr a = bound_address(u);
    return a.adr.empty() ? "" : text_of(ip_to_string(a.adr, false));
}

std::vector<std::string> bound_texts(const std::vector<UDP>& list)
{
    std::vector<std::string> out;
    for (const UDP& u : list)
        out.push_back(bound_text(u));
    return out;
}

class multicast_ports : public rtp_receive_test {
protected:
    // Read when the fixture is built, before SetUp or a test body can change the two globals, so
    // TearDown puts back the values from before this test.
    bool saved_ipv4 = system_ipv4, saved_ipv6 = system_ipv6;

    void SetUp() override
    {
        rtp_receive_test::SetUp();
        multicast_ports4.clear();
        multicast_ports6.clear();
    }
    void TearDown() override
    {
        multicast_ports4.clear();
        multicast_ports6.clear();
        system_ipv4 = saved_ipv4;
        system_ipv6 = saved_ipv6;
        rtp_receive_test::TearDown();
    }
    // Empties both lists first, so what they hold afterwards comes from this call alone; some
    // tests call it more than once. The setting has to be stored before the sockets are opened
    // from it.
    void open_with(const char* addresses)
    {
        multicast_ports4.clear();
        multicast_ports6.clear();
        set_setting_raw(setting_mcast_addresses, str(addresses));
        open_multicast_ports();
    }
    // Every datagram that reaches the receiver within a short wait, with its sender.
    static std::vector<std::pair<std::string, ip_adr>> all_received(UDP& receiver)
    {
        std::vector<std::pair<std::string, ip_adr>> out;
        for (;;) {
            pollfd p = {receiver.fd(), POLLIN, 0};
            // The 300 ms start anew after each datagram, so the loop ends only once the socket has
            // been quiet that long or poll fails. Waiting past the expected count lets a test
            // notice an extra copy; a test that expects nothing pays one full wait.
            if (poll(&p, 1, 300) != 1)
                return out;
            str got;
            ip_adr from;
            receiver.receive(got, from);
            // The explicit length keeps zero bytes, which an RTP packet may contain and which
            // would cut a C string short.
            out.emplace_back(std::string(got.data(), (size_t)got.length()), from);
        }
    }
};

TEST_F(multicast_ports, one_socket_per_configured_address_in_order)
{
    struct row {
        const char* addresses;
        bool ipv4, ipv6;            // families the system uses
        std::vector<std::string> bound4, bound6;
        const char* why;
    } rows[] = {
        {"127.0.0.1 127.0.0.2", true, false, {"127.0.0.1", "127.0.0.2"}, {}, "two IPv4 addresses, in order"},
        {"  127.0.0.2   127.0.0.1 ", true, false, {"127.0.0.2", "127.0.0.1"}, {}, "extra blanks separate nothing"},
        {"bogus", true, false, {"0.0.0.0"}, {}, "an address that does not convert binds the IPv4 any-address"},
        {"", true, true, {"0.0.0.0"}, {"::"}, "no address: one socket for each family in use"},
        {"", true, false, {"0.0.0.0"}, {}, "no address on an IPv4-only system"},
        {"::1 127.0.0.1", true, true, {"127.0.0.1"}, {"::1"}, "a 16-byte address gets an IPv6 socket"},
    };
    for (const row& r : rows) {
        if (!r.bound6.empty() && !host_has_ipv6())
            continue;
        // Set before opening: with no address configured these flags decide between one socket and
        // two, as the two rows with "" show.
        system_ipv4 = r.ipv4;
        system_ipv6 = r.ipv6;
        open_with(r.addresses);
        EXPECT_EQ(bound_texts(multicast_ports4), r.bound4) << r.why;
        EXPECT_EQ(bound_texts(multicast_ports6), r.bound6) << r.why;
        for (const std::vector<UDP>* list : {&multicast_ports4, &multicast_ports6})
            for (const UDP& u : *list) {
                EXPECT_NE(fcntl(u.fd(), F_GETFL) & O_NONBLOCK, 0) << r.why;
                EXPECT_NE(const_cast<UDP&>(u).get_port(), 0) << r.why;
            }
    }
}

TEST_F(multicast_ports, a_datagram_goes_out_once_from_every_address)
{
    open_with("127.0.0.1 127.0.0.2");
    ASSERT_EQ(multicast_ports4.size(), 2u);
    UDP receiver = loopback_socket();
    port().rtp_destination = address_of(receiver);
    str datagram("paging datagram");
    call_port::send_multicast(port(), datagram);
    auto got = all_received(receiver);
    ASSERT_EQ(got.size(), 2u);
    // Sets, because the order of arrival does not matter. Two datagrams and two distinct expected
    // senders together mean one from each socket; both from the same socket would leave a single
    // entry in senders.
    std::set<std::string> senders, expected;
    for (const auto& [bytes, from] : got) {
        EXPECT_EQ(bytes, "paging datagram");
        senders.insert(text_of(ip_port_to_string(from)));
    }
    for (const UDP& u : multicast_ports4)
        expected.insert(text_of(ip_port_to_string(bound_address(u))));
    EXPECT_EQ(senders, expected);
}

TEST_F(multicast_ports, a_failed_bind_stays_in_the_list_and_the_others_still_send)
{
    // 192.0.2.1 (TEST-NET-1) is no address of this host.
    open_with("192.0.2.1 127.0.0.1");
    ASSERT_EQ(multicast_ports4.size(), 2u);
    EXPECT_LT(multicast_ports4[0].fd(), 0);
    EXPECT_TRUE(log_capture_has("UDP: bind() to port 192.0.2.1:0 failed"));
    UDP receiver = loopback_socket();
    port().rtp_destination = address_of(receiver);
    call_port::send_multicast(port(), str("one copy"));
    auto got = all_received(receiver);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, "one copy");
    // The port identifies the second entry as the sender, so the entry without a descriptor did
    // not end the sending.
    EXPECT_EQ(got[0].second.port, multicast_ports4[1].get_port());
}

TEST_F(multicast_ports, only_the_sockets_of_the_groups_family_send)
{
    if (!host_has_ipv6())
        GTEST_SKIP() << "no IPv6 loopback";
    open_with("127.0.0.1");
    UDP receiver6;
    // Port 0 lets the system choose a free port, which get_port then reports for the destination.
    ASSERT_TRUE(receiver6.open(0, v6_loopback(), true));
    port().rtp_destination = ip_adr(v6_loopback(), receiver6.get_port());
    call_port::send_multicast(port(), str("to an IPv6 group"));
    EXPECT_TRUE(all_received(receiver6).empty()) << "no IPv6 socket: nothing is sent";

    // Now each family has one socket. The destination is switched between the families, and a
    // single datagram each time shows that the other family's socket stayed silent.
    open_with("::1 127.0.0.1");
    UDP receiver4 = loopback_socket();
    port().rtp_destination = address_of(receiver4);
    call_port::send_multicast(port(), str("to an IPv4 group"));
    auto got4 = all_received(receiver4);
    ASSERT_EQ(got4.size(), 1u);
    EXPECT_EQ(got4[0].second.adr, loopback());
    port().rtp_destination = ip_adr(v6_loopback(), receiver6.get_port());
    call_port::send_multicast(port(), str("to an IPv6 group"));
    auto got6 = all_received(receiver6);
    ASSERT_EQ(got6.size(), 1u);
    EXPECT_EQ(got6[0].second.adr, v6_loopback());
}

// A paging port that relays a received stream sends it through the shared
// sockets with its own sequence number, timestamp and SSRC, unencrypted.
TEST_F(multicast_ports, a_relayed_packet_reaches_the_group_from_every_address)
{
    open_with("127.0.0.1 127.0.0.2");
    UDP group = loopback_socket();
    int dest = bridge_to("mc-dest");
    call_port& d = call_ports[dest];
    d.codec_map.add(0, codec_ulaw);
    d.passthrough_mode = 1;
    d.multicast = true;
    d.tx_key.clear();
    d.rx_key.clear();
    d.media_address = address_of(group);
    ASSERT_TRUE(call_port_choose_rtp_destination(d));
    // The port has no open socket of its own, so what reaches the group must have left through the
    // shared ones.
    ASSERT_FALSE(d.rtp4.is_open() || d.rtp6.is_open());
    // Copied before the packet is relayed, because sending may advance both counters.
    uint32_t seq0 = d.tx_seq, ts0 = d.tx_ts;
    str voice(std::string(160, '\x55').data(), 160);
    rtp_header h;
    h.seq = 7000;
    h.ts = 1234560;
    h.ssrc = 0xBEEF0001u;
    receive(h, voice);
    auto got = all_received(group);
    ASSERT_EQ(got.size(), 2u);
    // Equal bytes mean that both copies carry the same sequence number and timestamp: one packet
    // sent twice, not two packets in a row.
    EXPECT_EQ(got[0].first, got[1].first);
    EXPECT_NE(got[0].second, got[1].second);
    str packet(got[0].first.data(), (int)got[0].first.size());
    // 12 bytes of RTP header and 160 bytes of voice make 172; a tag would add to that.
    ASSERT_EQ(packet.length(), 172) << "no authentication tag";
    // The mask drops the marker bit and leaves the payload type, 0 as mapped to ulaw above.
    EXPECT_EQ(packet.at(1) & 0x7F, 0);
    // The header has 16 bits for the sequence number and tx_seq has 32, so only the low half is
    // compared: 0x00012345 would go out as the bytes 0x23 0x45.
    EXPECT_EQ((uint32_t)(packet.at(2) << 8 | packet.at(3)), seq0 & 0xFFFF);
    EXPECT_EQ(read_u32(packet, 4), ts0);
    EXPECT_EQ(packet.substr(8, 4), d.ssrc);
    EXPECT_EQ(packet.substr(12), voice);
}

} // namespace multicast_ports_test
