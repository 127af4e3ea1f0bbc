// What a port gets for a new dialog: its RTP and RTCP sockets in the range
// (checked on the bound sockets), its timers, counters, keys and local SDP.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "tests/media/call_port_fixture.h"

namespace dialog_settings_test {

class dialog_settings : public call_port_test {};

// The range is given as setting texts, and low and high are the numbers the bound ports must obey;
// they differ from the texts where the range is unusable.
struct range_case {
    const char* label;
    const char* begin;
    const char* end;
    int low, high;      // every RTP port lies in [low, high)
};

TEST_F(dialog_settings, media_sockets_are_even_pairs_inside_the_range)
{
    // A range whose begin is not below its end is not used; ports then come from 49152 up to, but
    // not including, 57344.
    const range_case cases[] = {
        {"a small range", "40000", "40040", 40000, 40040},
        {"begin equal to end", "40000", "40000", 49152, 57344},
        {"begin above end", "41000", "40000", 49152, 57344},
    };
    for (const range_case& c : cases) {
        // Clears the range left by the row before, so that the settings of this row decide it.
        rtp_port_begin = rtp_port_end = 0;
        set_setting_raw(setting_port_begin, str(c.begin));
        set_setting_raw(setting_port_end, str(c.end));
        // The four dialogs stay open together, so each needs its own pair; the small range of 40
        // ports has 20 of them.
        for (int i = 0; i < 4; i++) {
            int slot = open_dialog("range", std::to_string(i).c_str(), "");
            ASSERT_GE(slot, 0);
            const call_port& cp = call_ports[slot];
            ASSERT_TRUE(cp.rtp4.is_open()) << c.label;
            int p = bound_port(cp.rtp4);
            EXPECT_EQ(p % 2, 0) << c.label;
            EXPECT_GE(p, c.low) << c.label;
            EXPECT_LT(p, c.high) << c.label;
            EXPECT_EQ(bound_port(cp.rtcp4), p + 1) << c.label;
            // A host may have no IPv6, so these sockets are optional, but when open they must use
            // the same port numbers as the IPv4 pair.
            if (cp.rtp6.is_open()) {
                EXPECT_EQ(bound_port(cp.rtp6), p) << c.label;
                EXPECT_EQ(bound_port(cp.rtcp6), p + 1) << c.label;
            }
            EXPECT_EQ(text(cp.local_sdp.media.at(0).port), std::to_string(p)) << c.label;
        }
        free_every_slot();
    }
}

TEST_F(dialog_settings, a_range_without_a_free_pair_leaves_the_dialog_without_sockets)
{
    // The only pair of the range is taken by someone else.
    UDP blocker;
    // Port 0 lets the system pick a free port, so the test does not depend on a fixed number.
    ASSERT_TRUE(blocker.open(0, str('\0', 4), false));
    // Pairs start at an even port. If the system picked 40001, this gives 40000, and the blocker
    // moves there so that it holds the RTP port of the pair.
    int taken = blocker.get_port() & ~1;
    if (taken != blocker.get_port()) {
        blocker.open(taken, str('\0', 4), false);
        ASSERT_TRUE(blocker.is_open());
    }
    // The range holds two ports, taken and taken + 1, which is exactly one pair, so there is
    // nothing else to fall back on.
    set_setting_raw(setting_port_begin, str(taken, 1));
    set_setting_raw(setting_port_end, str(taken + 2, 1));
    int slot = open_dialog("no-ports", "n", "");
    // A lack of ports does not refuse the dialog: it keeps its slot, can be looked up, and
    // announces port 0, which in SDP means the stream is not in use.
    ASSERT_GE(slot, 0);
    const call_port& cp = call_ports[slot];
    EXPECT_TRUE(log_capture_has("Could not allocate new ports!"));
    EXPECT_FALSE(cp.rtp4.is_open());
    EXPECT_FALSE(cp.rtcp4.is_open());
    EXPECT_FALSE(cp.rtp6.is_open());
    EXPECT_FALSE(cp.ipv4);
    EXPECT_EQ(text(cp.local_sdp.media.at(0).port), "0");
    EXPECT_EQ(find_call_port(str("no-ports"), str("n"), str()), slot);
}

struct timer_case {
    const char* label;
    const char* max_call_duration;
    const char* timeout_connected;
    bool duration_armed;
    int duration_seconds;
    int supervision_seconds;
};

TEST_F(dialog_settings, timers_follow_the_settings)
{
    // A maximum duration of 0 leaves that timer unarmed. The supervision time has a lower limit of
    // 10 seconds, so 5 becomes 10 and 120 stays.
    const timer_case cases[] = {
        {"no maximum duration, short supervision raised to 10", "0", "5", false, 0, 10},
        {"two hours, two minutes", "7200", "120", true, 7200, 120},
    };
    for (const timer_case& c : cases) {
        set_setting_raw(setting_max_call_duration, str(c.max_call_duration));
        set_setting_raw(setting_timeout_connected, str(c.timeout_connected));
        int slot = open_dialog("timers", "t", "");
        call_port& cp = call_ports[slot];
        EXPECT_EQ(timer_is_armed(cp.duration_timer), c.duration_armed) << c.label;
        if (c.duration_armed) {
            EXPECT_EQ(cp.duration_timer.remaining_seconds(), c.duration_seconds) << c.label;
            EXPECT_EQ(text(cp.duration_label), "Maximum call duration") << c.label;
            // The timer callback carries the slot number, by which it can find the port when it
            // fires.
            EXPECT_EQ(cp.duration_timer.cb.n, slot) << c.label;
        }
        ASSERT_TRUE(timer_is_armed(cp.rtp_timer)) << c.label;
        EXPECT_EQ(cp.rtp_timer.remaining_seconds(), c.supervision_seconds) << c.label;
        EXPECT_EQ(cp.rtp_timeout, c.supervision_seconds) << c.label;
        EXPECT_EQ(cp.rtp_timer.queue, &sip_thread_queue) << c.label;
        // Release must disarm both timers; one left running would fire on a slot that may by then
        // belong to another dialog.
        call_port::release(slot);
        EXPECT_FALSE(timer_is_armed(cp.rtp_timer)) << c.label;
        EXPECT_FALSE(timer_is_armed(cp.duration_timer)) << c.label;
    }
}

TEST_F(dialog_settings, counters_keys_codecs_and_the_local_description)
{
    build_codec_table(str("8 18 0"));
    int slot = open_dialog("values", "v", "");
    const call_port& cp = call_ports[slot];
    EXPECT_EQ(cp.invite_lifetime, 60 + 32);
    // The first sequence number lies in 16384..49151, so at least 16384 packets go out before the
    // 16-bit number wraps.
    EXPECT_GE(cp.tx_seq, 16384u);
    EXPECT_LT(cp.tx_seq, 16384u + 32768u);
    EXPECT_EQ(cp.rx_ext_seq, 32768);
    EXPECT_EQ(cp.peer, -1);
    EXPECT_EQ(cp.chosen_codec, -1);
    EXPECT_EQ(cp.rx_event_pt, -1);
    EXPECT_TRUE(cp.symmetric_rtp);
    EXPECT_TRUE(cp.report_dtmf_no_te);
    EXPECT_EQ(cp.packet_ms, 20);
    EXPECT_EQ(text(cp.tos), "ef");
    // Settings 130..135 by default: only the round trip and the VoIP metrics.
    EXPECT_EQ(std::vector<bool>({cp.xr_loss_rle, cp.xr_dup_rle, cp.xr_rcpt_times, cp.xr_rcvr_rtt,
                                 cp.xr_stat_summary, cp.xr_voip_metrics}),
              std::vector<bool>({false, false, false, true, false, true}));
    // The list follows the system codec table "8 18 0" in its order, with telephone-event added at
    // the end.
    EXPECT_EQ(cp.codec_preference, (std::list<int>{codec_alaw, codec_g729, codec_ulaw, codec_dtmf}));
    // The 30 bytes are a 16-byte master key followed by a 14-byte master salt, which the checks on
    // srtp[1] below cut apart again.
    EXPECT_EQ(cp.tx_key.length(), 30);
    EXPECT_EQ(cp.ssrc.length(), 4);
    EXPECT_EQ(text(cp.crypto_suite), "AES_CM_128_HMAC_SHA1_32");
    EXPECT_TRUE(cp.srtp[1].master_key == cp.tx_key.left(16));
    EXPECT_TRUE(cp.srtp[1].master_salt == cp.tx_key.substr(16, 14));
    // The session keys wait for a first packet: most peers take no SDES key.
    EXPECT_TRUE(cp.srtp[1].derive_pending);
    EXPECT_TRUE(cp.srtp[1].rtp.derived_key.empty());
    EXPECT_EQ(text(cp.profile), "RTP/AVP");
    const sdp& local = cp.local_sdp;
    // The session id is read back from the description because it differs per dialog; the origin
    // line has to carry the same value twice.
    std::string id = text(local.session_id);
    // The address fields are still placeholders in braces at this point, while the port is already
    // the one of the open RTP socket.
    std::string expected = "v=0\r\no=- " + id + " " + id +
                           " IN {x-pre-ipv} {x-pre-adrs}\r\ns=-\r\nc=IN {x-pre-ipv} {x-pre-adrs}\r\nt=0 0\r\n"
                           "m=audio " + std::to_string(call_ports[slot].rtp4.get_port()) +
                           " RTP/AVP 0\r\na=sendrecv\r\n";
    EXPECT_EQ(text(local.print(true)), expected);
    // Two dialogs never share keys or SSRCs.
    int other = open_dialog("values2", "w", "");
    EXPECT_FALSE(call_ports[other].tx_key == cp.tx_key);
    EXPECT_FALSE(call_ports[other].ssrc == cp.ssrc);
}

}
