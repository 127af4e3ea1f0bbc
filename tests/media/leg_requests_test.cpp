// The in-dialog requests of an answered leg as the peer receives them: INFO
// kinds, NOTIFY, CANCEL with and without its reason, the caller identity
// update, the ringtone header chosen by the peer's User-Agent, the log line
// of a request sent while the last one waits, and the ring timer.
#include "tests/media/leg_fixture.h"

namespace leg_requests_test {

// Makes a leg send one request at a time and compares the text its peer captured with an expected
// row. A test brings the leg to the state it needs, either answered through answered_leg or just
// started with call_port_start_outbound_leg, sets fields of its call_ports entry by hand where a
// response would have set them, calls the send function and reads the result with receive_method
// or drain. The rows of a table share one callee, so new legs get a Call-ID of their own, and
// fixture state that would carry over is cleared or set again for the next row.
class leg_requests : public leg_test {
protected:
    std::unique_ptr<leg_peer> callee = std::make_unique<leg_peer>();

    // Hides the fixture's function of the same name, so the inner call has to be qualified:
    // unqualified, the lookup would stop at this one-argument form and not compile.
    int answered_leg(const char* call_id) { return leg_test::answered_leg(*callee, call_id); }
    // The number of log lines that equal the text.
    static int logged_count(const std::string& line)
    {
        // Each comparison adds 0 or 1. The whole line has to match, Call-ID included, so the lines
        // of another leg do not count.
        int n = 0;
        for (const std::string& l : log_capture_lines())
            n += l == line;
        return n;
    }
};

// The send member is a plain function pointer, so the lambdas in the table may capture nothing. An
// empty content_type or body is compared like any other value, while an empty extra_header skips
// its check.
struct request_row {
    const char* name;
    void (*send)(call_port& cp);
    const char* method;
    const char* content_type;
    const char* body;
    const char* extra_header;   // "Name: value" that must be there, or ""
};

// A key goes in as a number or as its character: 10 comes out as *, 11 as #, 13 as B and 0 as the
// digit 0, while the character '7' comes out as 7. Both 16 and -1 give F. The rows run in this
// order on one leg, with the BYE last because it ends the dialog.
const request_row request_rows[] = {
    {"key 10", [](call_port& cp) { call_port_send_info_dtmf(cp, 10); }, "INFO", "application/dtmf-relay",
     "Signal= *\r\nDuration= 160", ""},
    {"key 11", [](call_port& cp) { call_port_send_info_dtmf(cp, 11); }, "INFO", "application/dtmf-relay",
     "Signal= #\r\nDuration= 160", ""},
    {"key 13", [](call_port& cp) { call_port_send_info_dtmf(cp, 13); }, "INFO", "application/dtmf-relay",
     "Signal= B\r\nDuration= 160", ""},
    {"key '7'", [](call_port& cp) { call_port_send_info_dtmf(cp, '7'); }, "INFO", "application/dtmf-relay",
     "Signal= 7\r\nDuration= 160", ""},
    {"key 0", [](call_port& cp) { call_port_send_info_dtmf(cp, 0); }, "INFO", "application/dtmf-relay",
     "Signal= 0\r\nDuration= 160", ""},
    {"key 16", [](call_port& cp) { call_port_send_info_dtmf(cp, 16); }, "INFO", "application/dtmf-relay",
     "Signal= F\r\nDuration= 160", ""},
    {"key -1", [](call_port& cp) { call_port_send_info_dtmf(cp, -1); }, "INFO", "application/dtmf-relay",
     "Signal= F\r\nDuration= 160", ""},
    {"text", [](call_port& cp) { call_port_send_text_info(cp, str("hello")); }, "INFO", "text/plain", "hello", ""},
    {"charge", [](call_port& cp) { call_port_send_info(cp, str("<aoc/>")); }, "INFO", "application/vnd.etsi.aoc+xml",
     "<aoc/>", ""},
    {"talk", [](call_port& cp) { call_port_send_notify_talk(cp, str("talk")); }, "NOTIFY", "", "", "Event: talk"},
    {"bye with reason",
     [](call_port& cp) {
         // The text becomes the value of the Reason header unchanged, so it has to be in place
         // before the BYE is built.
         cp.bye_reason = str("Preemption;cause=3;text=\"Media Timeout\"");
         call_port_send_bye(cp);
     },
     "BYE", "", "", "Reason: Preemption;cause=3;text=\"Media Timeout\""},
};

TEST_F(leg_requests, each_kind_as_the_peer_receives_it)
{
    int slot = answered_leg("req-kinds");
    call_port& cp = call_ports[slot];
    for (const request_row& w : request_rows) {
        cp.last_request = sip_packet();     // as the final response of the last one would
        w.send(cp);
        std::string sent = callee->receive_method(w.method);
        ASSERT_FALSE(sent.empty()) << w.name;
        // The request line carries the bare URI, the To header the same URI with the tag of the
        // answered dialog.
        EXPECT_EQ(start_line(sent), std::string(w.method) + " " + callee->uri("3001") + " SIP/2.0") << w.name;
        EXPECT_EQ(header(sent, "To"), "<" + callee->uri("3001") + ">;tag=rt") << w.name;
        EXPECT_EQ(header(sent, "Content-Type"), w.content_type) << w.name;
        EXPECT_EQ(body_of(sent), w.body) << w.name;
        if (*w.extra_header) {
            // Name and value are compared as one line, so the header must appear exactly as the
            // row writes it.
            std::vector<std::string> lines = header_lines(sent);
            EXPECT_NE(std::find(lines.begin(), lines.end(), w.extra_header), lines.end()) << w.name << "\n" << sent;
        }
        // The port keeps the request it sent, the BYE too; this is the packet the next row has to
        // clear.
        EXPECT_EQ(text(cp.last_request.method), w.method) << w.name;
    }
    EXPECT_EQ(logged_count("Call req-kinds: Last request not finished"), 0);
}

TEST_F(leg_requests, a_request_while_the_last_one_waits_is_logged_and_replaces_it)
{
    int slot = answered_leg("req-twice");
    call_port& cp = call_ports[slot];
    // No response is delivered for this INFO, so it stays in last_request and the second send
    // finds it waiting.
    call_port_send_text_info(cp, str("first"));
    EXPECT_EQ(logged_count("Call req-twice: Last request not finished"), 0);
    call_port_send_text_info(cp, str("second"));
    EXPECT_EQ(logged_count("Call req-twice: Last request not finished"), 1);
    // If the body were missing, at() would throw and fail the test, where an index would be
    // undefined behaviour.
    EXPECT_EQ(text(cp.last_request.bodies.at(0)), "second");
    // Replacing concerns the record on the port: the first INFO has already left, so the peer gets
    // both, in order.
    EXPECT_EQ(body_of(callee->receive_method("INFO")), "first");
    EXPECT_EQ(body_of(callee->receive_method("INFO")), "second");
}

// Empty entries mean that no ringtone of that name is provisioned, which differs from one entry
// with an empty template: the former is logged, the latter gives no header and no log line.
struct ringtone_row {
    const char* name;
    std::vector<ringtone_vendor> entries;
    const char* user_agent;
    const char* header;     // "Name: value" expected, "" for none
    bool logged;            // "Could not find ringtone bell"
};

TEST_F(leg_requests, the_ringtone_header_follows_the_first_entry_that_fits_the_user_agent)
{
    std::vector<ringtone_vendor> two = {{str("^polycom"), 1, str("<{from-uri}>;x")},
                                       {str(), 0, str("<bell:{to-uri}>")}};
    std::vector<ringtone_vendor> snom = {{str("snom"), 2, str("Auto")}};
    std::string to_uri = callee->uri("3001");
    // The table keeps the pointer from c_str(), so this string has to live as long as the rows.
    std::string alert = "Alert-Info: <bell:" + to_uri + ">";
    const ringtone_row rows[] = {
        {"pattern without case", two, "Polycom/5.1", "Call-Info: <sip:2001@pbx.example>;x", false},
        {"the next entry", two, "Yealink T46", alert.c_str(), false},
        {"answer mode", snom, "SNOM 370", "Answer-Mode: Auto", false},
        {"no entry fits", snom, "Yealink T46", "", true},
        {"an empty template", {{str(), 0, str()}}, "Yealink T46", "", false},
        {"an unknown name", {}, "Yealink T46", "", true},
    };
    int n = 0;
    for (const ringtone_row& w : rows) {
        fake_provisioning::tones().clear();
        // Indexing the map creates the ringtone, so a row without entries must not get there: bell
        // has to stay unknown.
        if (!w.entries.empty())
            fake_provisioning::tones()[str("bell")].vendors = w.entries;
        // Started anew for each row, since the row with the empty template expects no message
        // right after a row that expects one.
        log_capture_start();
        std::string call_id = "ring-" + std::to_string(n++);
        outbound_leg_request r = leg_to(*callee, call_id.c_str());
        r.alert_info = str("bell");
        // The user agent comes from the callee's registration.
        registration_route reg;
        reg.user_agent = str(w.user_agent);
        leg_fixture_state::registrations["reg"] = reg;
        r.registration = str("reg");
        ASSERT_GE(call_port_start_outbound_leg(r), 0) << w.name;
        std::string invite = callee->receive_method("INVITE");
        ASSERT_FALSE(invite.empty()) << w.name;
        std::vector<std::string> found;
        // All three headers are collected, so a second header or one under the wrong name fails
        // the comparison too.
        for (const char* h : {"Call-Info", "Answer-Mode", "Alert-Info"})
            for (const std::string& v : header_values(invite, h))
                found.push_back(std::string(h) + ": " + v);
        EXPECT_EQ(found, *w.header ? std::vector<std::string>{w.header} : std::vector<std::string>{}) << w.name;
        EXPECT_EQ(log_capture_has("Could not find ringtone bell"), w.logged) << w.name;
    }
}

// The reason is compared when a CANCEL is expected, and is empty for one without a Reason header.
struct cancel_row {
    const char* name;
    bool outstanding;
    bool completed_elsewhere;
    bool sent;
    const char* reason;
};

TEST_F(leg_requests, cancel_of_the_outstanding_invite_only)
{
    leg_fixture_state::trunks["carrier"] = trunk_leg_binding();
    const cancel_row rows[] = {
        {"plain", true, false, true, ""},
        {"completed elsewhere", true, true, true, "SIP;cause=200;text=\"Call completed elsewhere\""},
        {"nothing outstanding", false, false, false, ""},
    };
    int n = 0;
    for (const cancel_row& w : rows) {
        std::string call_id = "cancel-" + std::to_string(n++);
        outbound_leg_request r = leg_to(*callee, call_id.c_str());
        r.trunk = str("carrier");
        int slot = call_port_start_outbound_leg(r);
        ASSERT_GE(slot, 0);
        std::string invite = callee->receive_method("INVITE");
        call_port& cp = call_ports[slot];
        cp.remote_party.set_tag(str("rt"));     // a provisional response gave the tag
        // Without this the CANCEL would be held back until the first provisional answer.
        cp.provisional_seen = true;
        cp.invite_outstanding = w.outstanding;
        cp.completed_elsewhere = w.completed_elsewhere;
        // Emptied after the INVITE has gone, so that the list holds just what the CANCEL adds.
        leg_fixture_state::trunk_failures.clear();
        call_port_send_cancel(cp);
        // The trunk counts the failure whether or not a CANCEL leaves.
        EXPECT_EQ(leg_fixture_state::trunk_failures, std::vector<std::string>{"carrier"}) << w.name;
        std::vector<std::string> cancels;
        // The callee may have received other requests as well. The seven characters compared
        // include the space after the method.
        for (const std::string& m : callee->drain())
            if (m.compare(0, 7, "CANCEL ") == 0)
                cancels.push_back(m);
        ASSERT_EQ(cancels.size(), w.sent ? 1u : 0u) << w.name;
        if (!w.sent)
            continue;
        // The remote party has the tag rt by now, but a CANCEL repeats the To of the INVITE it
        // cancels, which had no tag.
        EXPECT_EQ(header(cancels[0], "To"), "<" + callee->uri("3001") + ">") << w.name;
        EXPECT_EQ(header(cancels[0], "Reason"), w.reason) << w.name;
        EXPECT_TRUE(header_values(cancels[0], "Contact").empty()) << w.name;
        // The number of the INVITE with the method exchanged: "1 INVITE" would give "1 CANCEL".
        std::string invite_cseq = header(invite, "CSeq");
        EXPECT_EQ(header(cancels[0], "CSeq"), invite_cseq.substr(0, invite_cseq.find(' ')) + " CANCEL") << w.name;
    }
}

// A null content_type means that no INFO may leave, an empty one that an INFO without a
// Content-Type must. With parties_change the port itself takes over the new identity.
struct cid_row {
    const char* name;
    bool callerid, from_change;
    int no_request;
    const char* content_type;   // of the INFO sent; nullptr: nothing sent
    const char* body;
    bool parties_change;
};

TEST_F(leg_requests, a_caller_identity_update_as_the_peer_allows_it)
{
    // When the peer allows both ways, callerid wins: the names travel in the body and the port's
    // party stays Alice. With from_change alone an empty INFO shows Bob in its From. If no_request
    // is set or neither way is allowed, the port changes its party and sends nothing.
    const cid_row rows[] = {
        {"callerid", true, true, 0, "message/sipfrag", "From: \"Bob\" <sip:5@x>\r\nTo: \"Carol\" <sip:6@x>\r\n", false},
        {"from-change", false, true, 0, "", "", true},
        {"from-change, no request", false, true, 1, nullptr, "", true},
        {"neither", false, false, 0, nullptr, "", true},
    };
    int n = 0;
    for (const cid_row& w : rows) {
        std::string call_id = "cid-" + std::to_string(n++);
        int slot = answered_leg(call_id.c_str());
        call_port& cp = call_ports[slot];
        cp.peer_caps.callerid = w.callerid;
        cp.peer_caps.from_change = w.from_change;
        call_port_send_cid_update(cp, str("\"Bob\" <sip:5@x>"), str("\"Carol\" <sip:6@x>"), w.no_request);
        std::vector<std::string> infos = callee->drain();
        ASSERT_EQ(infos.size(), w.content_type ? 1u : 0u) << w.name;
        if (w.content_type) {
            EXPECT_EQ(header(infos[0], "Content-Type"), w.content_type) << w.name;
            EXPECT_EQ(body_of(infos[0]), w.body) << w.name;
            EXPECT_EQ(header(infos[0], "From"), w.parties_change ? "\"Bob\" <sip:5@x>;tag=ltag" : "\"Alice\" <sip:2001@pbx.example>;tag=ltag") << w.name;
        }
        // The name and URI change but ltag stays, because the tags identify the dialog; the remote
        // tag below is kept for the same reason.
        EXPECT_EQ(text(cp.local_party.print()),
                  w.parties_change ? "\"Bob\" <sip:5@x>;tag=ltag" : "\"Alice\" <sip:2001@pbx.example>;tag=ltag")
            << w.name;
        EXPECT_EQ(text(cp.remote_party.tag()), "rt") << w.name;
    }
}

// The ring timer: armed by the first INVITE for max_ring_duration seconds,
// its expiry cancels the INVITE; 0 or nothing arms nothing, and a re-INVITE
// leaves it alone.
TEST_F(leg_requests, the_ring_timer_cancels_the_first_invite_only)
{
    // The second value is the expected duration in seconds, with -1 for a timer that must not be
    // armed.
    const std::pair<const char*, int> rows[] = {{"60", 60}, {"0", -1}, {"", -1}, {"5", 5}};
    int n = 0;
    for (const auto& [setting, seconds] : rows) {
        set_setting_raw(setting_max_ring_duration, str(setting));
        std::string call_id = "ring-timer-" + std::to_string(n++);
        // Firing does not move the clock: a record of an earlier row that
        // retransmits every 4 s would always come before a 5 s ring timer.
        pending_packets_clear();
        pending_packet_callids.clear();
        // The timer is armed somewhere between the two clock readings, so its due time must lie
        // between them plus the duration. For "5" that is 5000000000 ns added to each bound.
        rtimestamp before = rtimestamp::now();
        int slot = call_port_start_outbound_leg(leg_to(*callee, call_id.c_str()));
        rtimestamp after = rtimestamp::now();
        ASSERT_GE(slot, 0);
        call_port& cp = call_ports[slot];
        ASSERT_EQ(timer_is_armed(cp.ring_timer), seconds > 0) << setting;
        if (seconds < 0)
            continue;
        // The CANCEL sent on expiry would otherwise wait for a provisional answer, which this test
        // does not deliver.
        cp.provisional_seen = true;     // the peer rings
        // The key of the timer's queue entry is its due time. The position may be read here
        // because the timer was just found armed.
        int64_t due = cp.ring_timer.position->first.ns;
        EXPECT_GE(due, before.ns + (int64_t)seconds * 1000000000) << setting;
        EXPECT_LE(due, after.ns + (int64_t)seconds * 1000000000) << setting;
        // The SIP worker runs its timers in due order until the ring timer went.
        for (int i = 0; i < 100 && timer_is_armed(cp.ring_timer); i++)
            sip_thread_queue.fire_next();
        // The loop also ends after 100 steps, so this tells a timer that fired from one that was
        // not reached.
        ASSERT_FALSE(timer_is_armed(cp.ring_timer));
        bool cancelled = false;
        // The Call-ID ties the CANCEL to this row's leg, as earlier rows used the same callee.
        for (const std::string& m : callee->drain())
            cancelled |= m.compare(0, 7, "CANCEL ") == 0 && header(m, "Call-ID") == call_id;
        EXPECT_TRUE(cancelled) << setting;
    }

    // With 60 seconds set a first INVITE would arm the timer, so a timer still idle after the
    // second INVITE shows that the re-INVITE is told apart.
    set_setting_raw(setting_max_ring_duration, str("60"));
    int slot = answered_leg("ring-reinvite");
    call_port& cp = call_ports[slot];
    cp.ring_timer.cancel();     // answered
    call_port_send_invite(cp);
    EXPECT_FALSE(timer_is_armed(cp.ring_timer));
    EXPECT_FALSE(callee->receive_method("INVITE").empty());
}

} // namespace leg_requests_test
