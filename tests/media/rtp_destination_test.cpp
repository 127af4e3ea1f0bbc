// Where a port sends its RTP: the latched source under symmetric RTP, else
// the description's address; the other family's sockets close when the
// destination changes, and a multicast sender keeps none of its own.
#include "codecs/codec_table.h"
#include "media/rtp_destination.h"
#include "tests/media/call_port_fixture.h"

namespace rtp_destination_test {

// Each test opens a dialog port, writes the fields the choice depends on, calls
// call_port_choose_rtp_destination and reads the result back from the port. Between them they
// check the return value, the address left in rtp_destination, which sockets stay open and what is
// logged. The ports live in the shared call_ports table, so a test releases its slot when it is
// done.
class rtp_destination : public call_port_test {};

const str v4_source((u8)192, (u8)0, (u8)2, (u8)10);
const str v4_description((u8)192, (u8)0, (u8)2, (u8)20);

str v6_description()
{
    str a;
    for (int i = 0; i < 16; i++)
        a.append((char)(i == 0 ? 0x20 : i == 15 ? 1 : 0));
    return a;
}

TEST_F(rtp_destination, the_source_wins_only_under_symmetric_rtp)
{
    const struct {
        const char* why;
        bool symmetric;
        bool source, description;
        int expected;   // 0: none, 1: the source, 2: the description
    } cases[] = {
        {"symmetric, both known", true, true, true, 1},
        {"symmetric, no source yet", true, false, true, 2},
        {"not symmetric", false, true, true, 2},
        {"symmetric, source only", true, true, false, 1},
        {"nothing known", true, false, false, 0},
        {"not symmetric, source only", false, true, false, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The counter gives every row its own call id, dest-0 to dest-5, so a row starts on a
        // newly opened port with no address from the row before.
        int slot = open_dialog(("dest-" + std::to_string(n++)).c_str(), "l", "r");
        ASSERT_GE(slot, 0);
        call_port& cp = call_ports[slot];
        cp.symmetric_rtp = c.symmetric;
        if (c.source)
            cp.rtp_source = ip_adr(v4_source, 4000);
        if (c.description)
            cp.media_address = ip_adr(v4_description, 5000);
        // The return value tells whether a destination was found. For "not symmetric, source only"
        // the known source is ignored, so the call gives false and rtp_destination equals a
        // default ip_adr.
        EXPECT_EQ(call_port_choose_rtp_destination(cp), c.expected != 0);
        ip_adr expected = c.expected == 1 ? ip_adr(v4_source, 4000)
                                          : c.expected == 2 ? ip_adr(v4_description, 5000) : ip_adr();
        EXPECT_EQ(ip_port_to_string(cp.rtp_destination), ip_port_to_string(expected));
        call_port::release(slot);
    }
}

TEST_F(rtp_destination, a_change_closes_the_other_family_and_is_logged_once)
{
    set_log_level(9);
    int slot = open_dialog("dest-family", "l", "r");
    call_port& cp = call_ports[slot];
    ASSERT_TRUE(cp.rtp4.is_open());
    cp.chosen_codec = codec_alaw;
    // The sixteen bytes 0x20, fourteen zeros and 1 print as 2000::1. The port starts with its IPv4
    // socket open, so an IPv6 destination has something to close.
    cp.media_address = ip_adr(v6_description(), 6000);
    EXPECT_TRUE(call_port_choose_rtp_destination(cp));
    EXPECT_TRUE(cp.media_ipv6);
    EXPECT_FALSE(cp.media_ipv4);
    EXPECT_FALSE(cp.rtp4.is_open());
    EXPECT_FALSE(cp.ipv4);
    EXPECT_TRUE(log_capture_has("Sending RTP for dest-family to [2000::1]:6000, codec pcma/8000"));
    // Restarting the capture drops the first line, so the check below can only find one written by
    // the second call, which changes nothing.
    log_capture_start();
    EXPECT_TRUE(call_port_choose_rtp_destination(cp));
    EXPECT_FALSE(log_capture_has("Sending RTP for dest-family to [2000::1]:6000, codec pcma/8000"));
    call_port::release(slot);
}

TEST_F(rtp_destination, a_multicast_sender_closes_its_own_sockets)
{
    set_log_level(9);
    int slot = open_dialog("dest-group", "l", "r");
    call_port& cp = call_ports[slot];
    cp.multicast = true;
    // With -1 there is no codec to name, hence "codec not set yet" in the log line.
    cp.chosen_codec = -1;
    cp.media_address = ip_adr(str((u8)239, (u8)0, (u8)0, (u8)1), 5004);
    EXPECT_TRUE(call_port_choose_rtp_destination(cp));
    EXPECT_FALSE(cp.media_ipv4 || cp.media_ipv6);
    EXPECT_FALSE(cp.rtp4.is_open() || cp.rtcp4.is_open() || cp.rtp6.is_open() || cp.rtcp6.is_open());
    EXPECT_TRUE(log_capture_has("Sending RTP for dest-group to 239.0.0.1:5004, codec not set yet"));
    call_port::release(slot);
}

} // namespace rtp_destination_test
