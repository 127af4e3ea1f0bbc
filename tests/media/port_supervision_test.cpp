// The timers that end a call by themselves: the maximum call duration, and
// the media supervision with its decisions (a hang-up tone, no media from an
// answered peer, a media session that never came up, an unanswered caller),
// the Reason each BYE carries, the word the application gets, and the email
// to the operator with the dialog's messages, secrets masked.
#include <string>
#include <vector>

#include "media/call_port_hooks.h"
#include "settings/settings.h"
#include "sip/port_traces.h"
#include "tests/media/leg_dialog_fixture.h"

namespace port_supervision_test {

// A caller's INVITE with a Digest response and an SRTP key, as it would be
// traced for the port.
const char* const secret_invite =
    "INVITE sip:2001@pbx.example SIP/2.0\r\n"
    "Authorization: Digest username=\"3001\", realm=\"pbx\", nonce=\"n7\", uri=\"sip:2001@pbx.example\", "
    "response=\"feedfacefeedfacefeedfacefeedface\"\r\n"
    "Content-Length: 70\r\n\r\n"
    "v=0\r\na=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:Zm9vYmFyU2VjcmV0S2V5TWF0ZXJpYWwwMTIzNDU2\r\n";

class port_supervision : public leg_dialog_test {
protected:
    // Runs the timer's own callback as the SIP worker would, now: it is moved
    // in front of every other entry of its queue and the first entry fires.
    static void fire_now(timeout& t)
    {
        ASSERT_EQ(t.queue, &sip_thread_queue);
        callback cb = t.cb;
        t.set_at(&sip_thread_queue, rtimestamp(1), cb);
        ASSERT_EQ(sip_thread_queue.entries.begin()->second.timer, &t);
        sip_thread_queue.fire_next();
    }
    static rtimestamp seconds_ago(int s) { return rtimestamp(rtimestamp::now().ns - (int64_t)s * 1000000000); }
    // The messages of the caller's dialog that arrived now, the 200 repeats
    // of the unacknowledged answer left out.
    std::vector<std::string> caller_messages()
    {
        std::vector<std::string> out;
        for (const std::string& m : caller->drain())
            if (start_line(m) != "SIP/2.0 200 Ok")
                out.push_back(m);
        return out;
    }
    static bool logged(const std::string& line) { return log_capture_has(line); }
};

TEST_F(port_supervision, the_maximum_duration_ends_the_call_with_its_reason)
{
    set_setting_raw(setting_max_call_duration, str("3"));
    int slot = connected_leg("longcall", leg_dialog_offer("sendrecv"));
    call_port& cp = call_ports[slot];
    ASSERT_EQ(cp.duration_timer.remaining_seconds(), 3);
    fire_now(cp.duration_timer);

    std::vector<std::string> got = caller_messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(start_line(got[0]), "BYE " + caller->uri("3001") + " SIP/2.0");
    EXPECT_EQ(header(got[0], "Reason"), "Preemption;cause=3;text=\"Maximum Call Duration\"");
    EXPECT_EQ(text(call_port::get_hangup_reason(cp)), "duration");
    EXPECT_TRUE(logged("Maximum call duration on longcall"));
    EXPECT_TRUE(mails().empty());
}

TEST_F(port_supervision, silence_of_an_answered_call_ends_it_and_tells_the_operator_why)
{
    struct row {
        const char* label;
        bool hangup_tone;
        uint32_t tx_packets;
        const char* reason_text;    // of the BYE's Reason header
        const char* word;           // to the application
        const char* mail_type;      // "" no email
        const char* subject;
        const char* body;
    } rows[] = {
        {"the peer stopped while we send", false, 250, "No Media", "nomedia", "email_rtp_timeout", "RTP timeout",
         "The call between sip:2001@pbx.example and sip:3001@peer.example has been disconnected because of media "
         "timeout (30 seconds), 40/250 packets have been received/sent\r\n"},
        {"nothing was ever sent", false, 0, "Media Timeout", "oneway", "email_call_timeout", "Unconnected call",
         "The call between sip:2001@pbx.example and sip:3001@peer.example has been disconnected because media "
         "session was not established (source=192.0.2.7:4000).\r\n\r\n"},
        // The far end played busy: that is the call's end, nothing to report.
        {"a hang-up tone was heard", true, 250, "Busy Tone", "busy", "", "", ""},
    };
    int n = 0;
    for (const row& r : rows) {
        SCOPED_TRACE(r.label);
        mails().clear();
        log_capture_start();
        set_log_category(2, true);
        std::string call_id = "silent-" + std::to_string(n++);
        int slot = connected_leg(call_id, leg_dialog_offer("sendrecv"));
        call_port& cp = call_ports[slot];
        append_message_trace(slot, str(secret_invite), str("Rx"), str("udp:127.0.0.1:5060"));
        call_port::set_rtp_timeout(cp, 30);
        cp.tones.detected = r.hangup_tone;
        cp.tx_packets = r.tx_packets;
        cp.rx_packets = 40;
        cp.last_rx = seconds_ago(31);
        cp.peer_address = ip_adr(str(192, 0, 2, 7), 4000);
        cp.clock_active = true;
        fire_now(cp.rtp_timer);

        std::vector<std::string> got = caller_messages();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(start_line(got[0]), "BYE " + caller->uri("3001") + " SIP/2.0");
        EXPECT_EQ(header(got[0], "Reason"), std::string("Preemption;cause=3;text=\"") + r.reason_text + "\"");
        EXPECT_EQ(text(call_port::get_hangup_reason(cp)), r.word);
        EXPECT_FALSE(cp.clock_active);
        if (r.hangup_tone)
            EXPECT_TRUE(logged("Tone: Hangup tone detected on call from 2001 to 3001"));
        else
            EXPECT_TRUE(logged(r.subject));
        if (*r.mail_type == 0) {
            EXPECT_TRUE(mails().empty());
            continue;
        }
        ASSERT_EQ(mails().size(), 1u);
        const leg_dialog_fixture_events::mail& m = mails()[0];
        EXPECT_EQ(m.type, r.mail_type);
        EXPECT_EQ(m.subject, r.subject);
        EXPECT_EQ(m.body, r.body);
        // The dialog's messages go along, never a key or a Digest response.
        EXPECT_NE(m.attachment.find("INVITE sip:2001@pbx.example SIP/2.0"), std::string::npos) << m.attachment;
        EXPECT_EQ(m.attachment.find("feedface"), std::string::npos) << m.attachment;
        EXPECT_EQ(m.attachment.find("Zm9vYmFy"), std::string::npos) << m.attachment;
    }
}

TEST_F(port_supervision, media_that_still_flows_moves_the_check_to_when_it_would_be_silent_long_enough)
{
    int slot = connected_leg("flowing", leg_dialog_offer("sendrecv"));
    call_port& cp = call_ports[slot];
    call_port::set_rtp_timeout(cp, 30);
    cp.tx_packets = cp.rx_packets = 500;
    cp.last_rx = seconds_ago(12);
    fire_now(cp.rtp_timer);

    EXPECT_TRUE(caller_messages().empty());
    EXPECT_TRUE(mails().empty());
    EXPECT_FALSE(cp.hung_up);
    ASSERT_TRUE(timer_is_armed(cp.rtp_timer));
    EXPECT_EQ(cp.rtp_timer.queue, &sip_thread_queue);
    EXPECT_EQ(cp.rtp_timer.position->first.ns, cp.last_rx.ns + 30 * (int64_t)1000000000);
}

TEST_F(port_supervision, an_unanswered_caller_without_media_gets_480_and_no_email)
{
    int slot = ringing_leg("ringing");
    call_port& cp = call_ports[slot];
    fire_now(cp.rtp_timer);

    EXPECT_EQ(caller_lines(), std::vector<std::string>{"SIP/2.0 480 Temporarily Unavailable"});
    EXPECT_TRUE(mails().empty());
    EXPECT_EQ(text(call_port::get_hangup_reason(cp)), "");
    EXPECT_TRUE(cp.hung_up);
}

TEST_F(port_supervision, the_check_after_the_hang_up_reports_nothing_twice)
{
    int slot = connected_leg("twice", leg_dialog_offer("sendrecv"));
    call_port& cp = call_ports[slot];
    cp.tx_packets = 10;
    cp.last_rx = seconds_ago(200);
    fire_now(cp.rtp_timer);
    ASSERT_EQ(caller_messages().size(), 1u);
    ASSERT_EQ(mails().size(), 1u);
    // The hang-up armed the last check; the peer never answered the BYE.
    ASSERT_EQ(cp.rtp_timer.remaining_seconds(), 8);
    fire_now(cp.rtp_timer);
    EXPECT_TRUE(caller_messages().empty());
    EXPECT_EQ(mails().size(), 1u);
    EXPECT_EQ(text(call_port::get_hangup_reason(cp)), "nomedia");
    EXPECT_EQ(text(cp.bye_reason), "Preemption;cause=3;text=\"No Media\"");
}

TEST_F(port_supervision, timers_of_a_slot_outside_the_table_only_log)
{
    for (int slot : {-1, 512}) {
        log_capture_start();
        set_log_category(2, true);
        call_port::abs_hangup(slot);
        call_port::rtp_hangup(slot);
        EXPECT_TRUE(logged("Maximum call duration: Call " + std::to_string(slot) + " not found")) << slot;
        EXPECT_TRUE(logged("RTP Timeout: Call " + std::to_string(slot) + " not found")) << slot;
    }
    EXPECT_TRUE(mails().empty());
}

TEST_F(port_supervision, a_new_dialog_on_a_slot_starts_with_an_empty_trace)
{
    int slot = open_dialog("first", "a", "b");
    append_message_trace(slot, str("INVITE sip:x@y SIP/2.0\r\n\r\n"), str("Rx"), str("udp:127.0.0.1:5060"));
    ASSERT_FALSE(call_port_traces[slot].empty());
    call_port::release(slot);
    EXPECT_TRUE(call_port_traces[slot].empty());

    // Whatever a free slot still holds is gone once it is set up for a dialog.
    call_port_cursor = slot;
    call_port_traces[slot] = str("left over\r\n");
    ASSERT_EQ(open_dialog("second", "c", "d"), slot);
    EXPECT_TRUE(call_port_traces[slot].empty());
}

} // namespace port_supervision_test
