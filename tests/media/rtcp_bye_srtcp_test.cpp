// The RTCP BYE of a leg (once per media start, with its reason), the padding
// of RTCP packets, and RTCP through SRTCP on a keyed port, checked against
// libsrtp2 in both directions.
#include "tests/media/rtcp_fixture.h"
#include "tests/media/srtp_peer.h"

namespace rtcp_bye_srtcp_test {

using namespace srtp_peer;

// Drives the port's BYE, packet-finishing and SRTCP code and checks what reaches a loopback peer
// or changes in the port. Sent packets pass through the independent reader, after libsrtp has
// opened them where the port is keyed. In the other direction, libsrtp protects a sender report
// that is handed straight to the receive path. Starting media comes before any BYE, and on a keyed
// port it also keys the send direction.
class rtcp_bye : public rtcp_port_test {};

TEST_F(rtcp_bye, sent_once_per_media_start_with_its_reason)
{
    call_port_send_rtcp_bye(port(), str("Disconnect Call"));
    EXPECT_TRUE(peer_idle());   // media never started
    call_port_schedule_rtcp_update(port());
    call_port_send_rtcp_bye(port(), str("Disconnect Call"));
    str bye = peer_receive();
    auto f = read_rtcp(bye);
    EXPECT_EQ(f["error"], "");
    EXPECT_EQ(f["packets"], "1");
    EXPECT_EQ(f["p0.pt"], "203");
    EXPECT_EQ(f["p0.count"], "1");
    EXPECT_EQ(f["p0.ssrc"], "0x11223344");
    EXPECT_EQ(f["p0.reason"], "Disconnect Call");
    // Header 4, SSRC 4, reason length byte 1 and 15 characters of text make 24, so no padding is
    // needed.
    EXPECT_EQ(bye.length(), 24);
    call_port_send_rtcp_bye(port(), str("Call Disconnected"));
    EXPECT_TRUE(peer_idle());
}

struct finish_case {
    int length;
    int padded;
};

class rtcp_finish : public ::testing::TestWithParam<finish_case> {};

TEST_P(rtcp_finish, sets_length_and_pads_with_zero_bytes)
{
    str packet;
    // The length field starts as 0xFFFF, so the check below passes only if finishing overwrites
    // it; 21 bytes become 24 and the field 24 / 4 - 1 = 5.
    packet.append(str((u8)0x81, (u8)202, (u8)0xFF, (u8)0xFF));
    while (packet.length() < GetParam().length)
        packet.append('x');
    rtcp_finish_packet(packet);
    EXPECT_EQ(packet.length(), GetParam().padded);
    EXPECT_EQ(packet.at(2) * 256 + packet.at(3), GetParam().padded / 4 - 1);
    for (int i = GetParam().length; i < packet.length(); i++)
        EXPECT_EQ(packet.at(i), 0);
}

INSTANTIATE_TEST_SUITE_P(cases, rtcp_finish,
                         ::testing::Values(finish_case{24, 24}, finish_case{21, 24}, finish_case{22, 24},
                                           finish_case{23, 24}, finish_case{8, 8}));

class rtcp_srtcp : public rtcp_port_test {
protected:
    str key = random_bytes(30);
    void key_port()
    {
        call_port& cp = port();
        cp.tx_key = key;
        cp.rx_key = key;
        cp.srtp[0].tag_bytes = cp.srtp[1].tag_bytes = 4;
        // Only the receive direction is keyed here, with 16 bytes of key and 14 of salt; srtp[1]
        // gets its key from tx_key when media starts.
        cp.srtp[0].set_key(key.left(16), key.substr(16, 14));
        cp.remote_ssrc = ssrc_text(0xCAFEF00Du);
    }
};

TEST_F(rtcp_srtcp, report_of_a_keyed_port_opens_with_libsrtp)
{
    key_port();
    call_port_schedule_rtcp_update(port());
    call_port_send_rtcp_report(port());
    str sent = peer_receive();
    ASSERT_FALSE(sent.empty());
    // SRTCP leaves the first 8 bytes, header and SSRC, in clear and encrypts what follows.
    auto plain_view = read_rtcp(sent);
    EXPECT_NE(plain_view["p1.pt"], "202");      // the SDES is encrypted
    lib_session theirs(suite::sha1_32, key, false);
    str opened = sent;
    ASSERT_EQ(theirs.unprotect_rtcp(opened), srtp_err_status_ok);
    auto f = read_rtcp(opened);
    EXPECT_EQ(f["error"], "");
    EXPECT_EQ(f["p0.pt"], "200");
    EXPECT_EQ(f["p0.ssrc"], "0x11223344");
    EXPECT_EQ(f["p1.pt"], "202");
    EXPECT_EQ(port().srtcp_index, 1u);
    // The BYE follows under the next index.
    call_port_send_rtcp_bye(port(), str("Disconnect Call"));
    // The same libsrtp session opens both packets, and its replay check would refuse a repeated
    // index.
    str bye = peer_receive();
    ASSERT_EQ(theirs.unprotect_rtcp(bye), srtp_err_status_ok);
    EXPECT_EQ(read_rtcp(bye)["p0.reason"], "Disconnect Call");
}

TEST_F(rtcp_srtcp, peer_report_is_read_and_a_wrong_tag_dropped)
{
    key_port();
    str sr;
    sr.append(str((u8)0x80, (u8)200, (u8)0, (u8)6));
    sr.append(ssrc_text(0xCAFEF00Du));
    sr.append(ssrc_text(0x00001234u));
    // The NTP words 0x00001234 and 0x56780000 have the middle 32 bits 0x12345678, which become the
    // LSR.
    sr.append(ssrc_text(0x56780000u));
    for (int i = 0; i < 3; i++)
        sr.append(ssrc_text(0));
    lib_session theirs(suite::sha1_32, key, true);
    str tampered = sr;
    ASSERT_EQ(theirs.protect_rtcp(tampered), srtp_err_status_ok);
    // Flipping one bit of the last byte damages the authentication tag, so neither LSR nor source
    // address may be taken over.
    tampered.set_char(tampered.length() - 1, (char)(tampered.at(tampered.length() - 1) ^ 1));
    call_port::receive_rtcp(port(), tampered, peer_address(), rtimestamp::now());
    EXPECT_TRUE(port().lsr.empty());
    EXPECT_TRUE(port().rtcp_source.adr.empty());
    EXPECT_TRUE(log_capture_has("Discard SRTCP packet from 127.0.0.1:" + std::to_string(peer.get_port()) +
                                " with wrong MAC"));
    str good = sr;
    ASSERT_EQ(theirs.protect_rtcp(good), srtp_err_status_ok);
    call_port::receive_rtcp(port(), good, peer_address(), rtimestamp::now());
    EXPECT_EQ(port().lsr, ssrc_text(0x12345678u));
}

}
