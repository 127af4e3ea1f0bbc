// StartDialog through the command dispatcher: the UpdateCID event, the INVITE
// as a callee on the loopback receives it, the media-only port, the ports
// that get no request and their release, and the commands refused before a
// port is taken.
#include "tests/media/leg_fixture.h"

#include "corebus/command_dispatch.h"
#include "corebus/start_dialog.h"
#include "settings/process_state.h"
#include "tests/corebus/bus_test_util.h"

namespace start_dialog_test {

// It stops right after the tag parameter's name because the leg makes the tag itself. The test
// compares just this many characters and then checks the digits apart.
const std::string anonymous_from_prefix = "\"Anonymous\" <sip:thisis@anonymous.invalid>;tag=";
// Brackets are plain here, while the command carries them escaped, so a match in the INVITE also
// proves that the field was decoded.
const std::string reception = "\"Reception\" <sip:+4930123@carrier.example>";

// A test joins escaped fields into a command, runs it, and learns the port it got from the
// UpdateCID event. That slot is the way into call_ports for the checks that follow.
class start_dialog : public leg_test {
protected:
    // The base fixture comes first, then the bus queues are emptied so that counts of events are
    // exact. The test thread plays the dispatcher and holds its run mutex from here until
    // TearDown.
    void SetUp() override
    {
        leg_test::SetUp();
        bus_reset_queues();
        hold_srv_run_mutex_as_dispatcher();
        // logged() can find a line only while its category is on. The refusal for lack of a port
        // is in category 0 and the one for a line break in category 8.
        set_log_category(0, true);
        set_log_category(8, true);
        set_log_category(9, true);
    }
    // The mutex is given back before the base fixture goes down. The queues are emptied last, so
    // an event queued during that teardown cannot reach the next test.
    void TearDown() override
    {
        release_srv_run_mutex_of_dispatcher();
        leg_test::TearDown();
        bus_reset_queues();
    }

    // Runs the command through the dispatcher, then the SIP worker's job
    // that starts the leg; true when it asked for the pause.
    static bool dispatch(const std::string& fields)
    {
        // The answer is kept before the pending job runs, so it is the dispatcher's own. The job
        // runs on this thread, so the INVITE has already been sent when dispatch() returns.
        bool paused = dispatch_only(fields);
        start_dialog_run_pending();
        return paused;
    }
    // Leaves the leg pending, which lets a test look at the port, or release it, between the
    // command and the start of the leg.
    static bool dispatch_only(const std::string& fields)
    {
        return dispatch_body("<sns:StartDialog>" + fields + "</sns:StartDialog>");
    }
    // Takes the whole body, so one envelope can hold two commands.
    static bool dispatch_body(const std::string& body)
    {
        std::string text = "<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                           "xmlns:sns=\"http://bus.pbx.invalid/pbx\"><env:Body>" +
                           body + "</env:Body></env:Envelope>";
        // The length is passed along because some tests put a NUL inside a field; a text measured
        // up to its first NUL would be cut there.
        return dispatch_sns_command(str(text.data(), (int)text.size()));
    }
    // The value goes in as it is. Callers have to escape angle brackets themselves, and in return
    // they can place a raw CR, LF or NUL.
    static std::string field(const char* name, const std::string& value)
    {
        return std::string("<") + name + ">" + value + "</" + name + ">";
    }
    // The fields of a call from Alice to the peer's user 3001.
    static std::string call_to(const leg_peer& peer, const std::string& call_id)
    {
        // A test may append a field that is already set here. The later one counts, which
        // the_last_of_two_call_ids_is_used pins for CallID.
        return field("CallID", call_id) + field("URI", "&lt;" + peer.uri("3001") + "&gt;") +
               field("From", "\"Alice\" &lt;sip:2001@pbx.example&gt;") +
               field("To", "&lt;" + peer.uri("3001") + "&gt;");
    }
    // The port name (its slot while no slot was taken twice) the single
    // UpdateCID of the events gives the Call-ID; -1 when the events are not
    // exactly that one UpdateCID (or begin otherwise).
    static int update_cid_slot(const std::vector<std::string>& events, const std::string& call_id)
    {
        if (events.empty())
            return -1;
        // Reads the first event alone. With two events it gives the slot of the first, so a test
        // that insists on a single event checks the size itself.
        const std::string& e = events.front();
        std::string head = "<sns:UpdateCID><Old>" + call_id + "</Old><New>";
        // The closing Old element is part of the searched text, so the Call-ID has to match to its
        // end: sd-div-1 is not found in an event for sd-div-10. Text in front of UpdateCID does
        // not matter.
        size_t at = e.find(head);
        if (at == std::string::npos)
            return -1;
        // atoi stops at the first character that is no digit, here the bracket that closes the New
        // element.
        return atoi(e.c_str() + at + head.size());
    }
    static std::string tag_of(const std::string& from)
    {
        size_t at = from.find(";tag=");
        // 5 is the length of the searched text. The rest of the header is returned, so this gives
        // the bare tag only while no other parameter follows it.
        return at == std::string::npos ? "" : from.substr(at + 5);
    }
    // Log entries keep no category: the level and the text tell the line.
    static bool logged(const std::string& line, int level)
    {
        // The whole text has to be equal, not a part of it. Entries from earlier steps count too,
        // so a loop that expects the same line again must clear log_entries in each round.
        bool found = false;
        log_mutex.lock();
        for (const log_entry& e : log_entries)
            if (text_of(e.text) == line && e.level == level)
                found = true;
        log_mutex.unlock();
        return found;
    }
};

TEST_F(start_dialog, update_cid_comes_first_and_the_invite_carries_identity_privacy_picture_and_diversion)
{
    leg_peer callee;
    set_setting_raw(setting_app_user_agent, str("unit-PBX"));
    // Alice's From must not show up in the INVITE. With CLIP and this PrivacyStyle the From turns
    // anonymous, Privacy becomes id, and the Identity field travels in P-Preferred-Identity
    // instead.
    EXPECT_TRUE(dispatch(call_to(callee, "sd-invite") +
                         field("Identity", "\"Reception\" &lt;sip:+4930123@carrier.example&gt;") +
                         field("CLIP", "TRUE") + field("PrivacyStyle", "rfc3325") +
                         field("Picture", "http://pics/alice.png") +
                         field("Diversion", "&lt;sip:4000@pbx.example&gt;;reason=unconditional")));
    std::vector<std::string> events = take_events();
    ASSERT_EQ(events.size(), 1u);
    int slot = update_cid_slot(events, "sd-invite");
    ASSERT_GE(slot, 0) << events[0];
    // The name in the event and the index agree because the slot is on its first use.
    EXPECT_EQ(find_call_port_index(str("sd-invite")), slot);

    std::string invite = callee.receive_method("INVITE");
    ASSERT_FALSE(invite.empty());
    EXPECT_EQ(start_line(invite), "INVITE " + callee.uri("3001") + " SIP/2.0");
    EXPECT_EQ(header(invite, "Call-ID"), "sd-invite");
    EXPECT_EQ(header(invite, "P-Preferred-Identity"), reception);
    EXPECT_EQ(header(invite, "Privacy"), "id");
    std::string from = header(invite, "From");
    EXPECT_EQ(from.compare(0, anonymous_from_prefix.size(), anonymous_from_prefix), 0) << from;
    // The local tag is the decimal text of a non-negative number.
    std::string tag = tag_of(from);
    ASSERT_FALSE(tag.empty()) << from;
    EXPECT_EQ(tag.find_first_not_of("0123456789"), std::string::npos) << tag;
    // In SIP the peer's answers repeat this tag to name the dialog, so the port has to hold the
    // one that went out.
    EXPECT_EQ(text(call_ports[slot].local_party.tag()), tag);
    EXPECT_EQ(header(invite, "To"), "<" + callee.uri("3001") + ">");
    EXPECT_EQ(header(invite, "Call-Info"), "<http://pics/alice.png>;purpose=icon");
    EXPECT_EQ(header(invite, "Diversion"), "<sip:4000@pbx.example>;reason=unconditional");
    EXPECT_EQ(header(invite, "Accept"), "application/sdp");
    // The setting gives only the product part; a slash and the version are appended to it.
    EXPECT_EQ(header(invite, "User-Agent"), std::string("unit-PBX/") + pbx_version);
    EXPECT_TRUE(call_ports[slot].state_known);
}

// Diversion reaches a trunk only when the leg follows redirects; a partner on
// a trunk gives a trunk leg its Related-Call-ID.
TEST_F(start_dialog, diversion_and_related_call_id_by_trunk_redirect_and_partner)
{
    leg_peer callee;
    // The two partners have no URI, so they hold ports without sending anything. The INVITEs the
    // callee reads below all come from the rows.
    EXPECT_TRUE(dispatch(field("CallID", "sd-partner") + field("Trunk", "carrier")));
    int partner = update_cid_slot(take_events(), "sd-partner");
    ASSERT_GE(partner, 0);
    EXPECT_TRUE(dispatch(field("CallID", "sd-plain-partner")));
    int plain_partner = update_cid_slot(take_events(), "sd-plain-partner");
    ASSERT_GE(plain_partner, 0);

    // An empty related expects no such header, and peer is the index the port should store. The
    // last row uses 512, one past the end of the 512 slots numbered 0 to 511, so the stored peer
    // has to stay -1.
    struct row {
        const char* why;
        const char* trunk;
        const char* redirect;
        int other_side;     // -1: no OtherSide field
        bool diversion;
        const char* related;
        int peer;
    } rows[] = {
        {"no trunk: Diversion", "", "", -1, true, "", -1},
        {"trunk without redirect: none", "carrier", "false", -1, false, "", -1},
        {"trunk with redirect: Diversion", "carrier", "True", -1, true, "", -1},
        {"trunk leg, partner on a trunk", "carrier", "", partner, false, "sd-partner", partner},
        {"no trunk: the partner's Call-ID stays out", "", "", partner, true, "", partner},
        {"partner without trunk", "carrier", "", plain_partner, false, "", plain_partner},
        {"partner out of range", "carrier", "", 512, false, "", -1},
    };
    int n = 0;
    for (const row& w : rows) {
        std::string call_id = "sd-div-" + std::to_string(n++);
        // Trunk and AcceptRedirect are sent even when their text is empty, so the rows without a
        // trunk also pin that an empty Trunk element means no trunk.
        std::string fields = call_to(callee, call_id) + field("Diversion", "&lt;sip:4000@pbx.example&gt;") +
                             field("Trunk", w.trunk) + field("AcceptRedirect", w.redirect);
        if (w.other_side >= 0)
            fields += field("OtherSide", std::to_string(w.other_side));
        dispatch(fields);
        int slot = update_cid_slot(take_events(), call_id);
        ASSERT_GE(slot, 0) << w.why;
        // Reading the INVITE in each round keeps it from being taken for the next row's.
        std::string invite = callee.receive_method("INVITE");
        ASSERT_FALSE(invite.empty()) << w.why;
        EXPECT_EQ(header(invite, "Diversion"), w.diversion ? "<sip:4000@pbx.example>" : "") << w.why;
        EXPECT_EQ(header(invite, "Related-Call-ID"), w.related) << w.why;
        // The link to the partner does not depend on the header. In the row where the partner's
        // Call-ID stays out, Related-Call-ID is absent and the peer is still stored.
        EXPECT_EQ(call_ports[slot].peer, w.peer) << w.why;
    }
    // An empty OtherSide names no partner (not port 0).
    dispatch(field("CallID", "sd-empty-side") + field("OtherSide", ""));
    int slot = update_cid_slot(take_events(), "sd-empty-side");
    ASSERT_GE(slot, 0);
    EXPECT_EQ(call_ports[slot].peer, -1);
}

TEST_F(start_dialog, without_uri_the_port_is_taken_and_nothing_is_sent)
{
    leg_peer callee;
    set_setting_raw(setting_max_ring_duration, str("7"));
    // To holds the callee's real address on purpose: a leg without URI must not fall back to To as
    // the target of its request.
    dispatch(field("CallID", "sd-no-uri") + field("To", "&lt;" + callee.uri("3001") + "&gt;") +
             field("From", "&lt;sip:2001@pbx.example&gt;"));
    std::vector<std::string> events = take_events();
    ASSERT_EQ(events.size(), 1u);
    int slot = update_cid_slot(events, "sd-no-uri");
    ASSERT_GE(slot, 0);
    EXPECT_FALSE(call_port::is_free(call_ports[slot]));
    EXPECT_FALSE(call_ports[slot].invite_done);
    // An empty text means that nothing arrived during the wait.
    EXPECT_EQ(callee.receive(300), "");
}

// The dispatch takes the port and sends UpdateCID; the leg starts in the
// worker's job after it, or before the next command of the same text.
TEST_F(start_dialog, the_leg_starts_after_its_dispatch_and_before_any_later_command)
{
    leg_peer callee;
    EXPECT_TRUE(dispatch_only(call_to(callee, "sd-later")));
    int slot = update_cid_slot(take_events(), "sd-later");
    ASSERT_GE(slot, 0);
    EXPECT_FALSE(call_ports[slot].invite_done);
    // Sends are synchronous, so an INVITE sent by the dispatch would already be here and drain()
    // need not wait for one.
    EXPECT_TRUE(callee.drain().empty());
    start_dialog_run_pending();
    EXPECT_TRUE(call_ports[slot].invite_done);
    EXPECT_EQ(header(callee.receive_method("INVITE"), "Call-ID"), "sd-later");

    // Two in one text: the second command starts the first leg before it runs.
    EXPECT_TRUE(dispatch_body("<sns:StartDialog>" + call_to(callee, "sd-first") + "</sns:StartDialog>" +
                              "<sns:StartDialog>" + call_to(callee, "sd-second") + "</sns:StartDialog>"));
    std::vector<std::string> events = take_events();
    ASSERT_EQ(events.size(), 2u);
    // Since the first event is the one examined, this also checks that the UpdateCID of sd-first
    // was queued ahead of the other.
    int first = update_cid_slot(events, "sd-first");
    ASSERT_GE(first, 0);
    // The test has not run the job yet, so only the second command can have started this leg.
    EXPECT_TRUE(call_ports[first].invite_done);
    EXPECT_EQ(header(callee.receive_method("INVITE"), "Call-ID"), "sd-first");
    // No command follows sd-second in the text, so its leg stays pending until the job runs.
    start_dialog_run_pending();
    EXPECT_EQ(header(callee.receive_method("INVITE"), "Call-ID"), "sd-second");
}

// What changed between the dispatch and the job: a port released meanwhile
// is left alone, a partner that ended is no partner.
TEST_F(start_dialog, the_job_skips_a_released_port_and_a_partner_that_ended)
{
    leg_peer callee;
    // The first two flags say what happens between dispatch and job, the last two what is expected
    // afterwards. has_peer is not looked at when the leg itself was released.
    struct row {
        const char* why;
        bool release_leg;
        bool end_partner;
        bool invite;
        bool has_peer;
    } rows[] = {
        {"nothing changed", false, false, true, true},
        {"the leg released", true, false, false, false},
        {"the partner ended", false, true, true, false},
    };
    int n = 0;
    for (const row& w : rows) {
        std::string partner_id = "sd-job-partner-" + std::to_string(n);
        std::string call_id = "sd-job-" + std::to_string(n++);
        // The partner has no URI, so the INVITE counted below can only be the leg's.
        dispatch(field("CallID", partner_id));
        int partner = update_cid_slot(take_events(), partner_id);
        ASSERT_GE(partner, 0) << w.why;
        // Only the dispatch runs here. The releases below have to fall between it and the job.
        dispatch_only(call_to(callee, call_id) + field("OtherSide", std::to_string(partner)));
        int slot = update_cid_slot(take_events(), call_id);
        ASSERT_GE(slot, 0) << w.why;
        if (w.release_leg)
            call_port::release(slot);
        if (w.end_partner)
            call_port::release(partner);
        start_dialog_run_pending();
        // Sends are synchronous: what the job sent is waiting.
        std::vector<std::string> sent = callee.drain();
        ASSERT_EQ(sent.size(), w.invite ? 1u : 0u) << w.why;
        if (w.invite) {
            EXPECT_EQ(header(sent[0], "Call-ID"), call_id) << w.why;
        }
        // The pending start must not take a released port back into use.
        EXPECT_EQ(call_port::is_free(call_ports[slot]), w.release_leg) << w.why;
        if (!w.release_leg) {
            EXPECT_EQ(call_ports[slot].peer, w.has_peer ? partner : -1) << w.why;
        }
        // Drops what the releases queued. update_cid_slot() reads the first event, so a leftover
        // would make the next row fail.
        take_events();
    }
}

// A port that got no request is released after max_ring_duration (60 s when
// that gives no bound) with DialogHangup "bye", unless it was ended first.
TEST_F(start_dialog, a_port_without_request_is_released_after_its_bound)
{
    // bound is the expected time in seconds: a setting of 7 gives 7, while 0 and an empty text
    // both give 60. The last row has a media destination that sets up neither media nor SIP, so
    // its port falls under the same bound, here 5.
    struct row {
        const char* why;
        const char* fields;
        const char* ring_setting;
        int bound;
    } rows[] = {
        {"no URI, ring duration 7", "<CallID>sd-bound-1</CallID>", "7", 7},
        {"no URI, ring duration 0", "<CallID>sd-bound-2</CallID>", "0", 60},
        {"no URI, ring duration empty", "<CallID>sd-bound-3</CallID>", "", 60},
        {"media destination not ip",
         "<CallID>sd-bound-4</CallID><MediaDestination>rtp:239.0.0.1:5000:0</MediaDestination>", "5", 5},
    };
    for (const row& w : rows) {
        set_setting_raw(setting_max_ring_duration, str(w.ring_setting));
        dispatch(w.fields);
        std::vector<std::string> events = take_events();
        ASSERT_EQ(events.size(), 1u) << w.why;
        // 5 is the length of the opening element. The Call-ID, such as sd-bound-1, is cut out of
        // the event because the rows hold it only inside their XML.
        size_t open = events[0].find("<Old>") + 5;
        int slot = update_cid_slot(events, events[0].substr(open, events[0].find("</Old>") - open));
        ASSERT_GE(slot, 0) << w.why;
        // The slot belongs to the table and outlives the leg, so the reference can still be read
        // after the release.
        call_port& cp = call_ports[slot];
        ASSERT_TRUE(timer_is_armed(cp.ring_timer)) << w.why;
        EXPECT_EQ(cp.ring_timer.remaining_seconds(), w.bound) << w.why;
        // Drops what was recorded during the start, so the comparison at the end sees the ending
        // alone.
        seen().clear();
        // Other jobs may be due before the ring timer, so they are fired one by one until it is no
        // longer armed. The limit of 100 turns a timer that keeps arming itself into a failure
        // instead of an endless loop.
        for (int i = 0; i < 100 && timer_is_armed(cp.ring_timer); i++)
            sip_thread_queue.fire_next();
        EXPECT_TRUE(call_port::is_free(cp)) << w.why;
        events = take_events();
        ASSERT_EQ(events.size(), 1u) << w.why;
        EXPECT_NE(events[0].find("<sns:DialogHangup><Call-ID>" + std::to_string(slot) +
                                 "</Call-ID><Reason>bye</Reason>"),
                  std::string::npos)
            << events[0];
        // The list is compared as a whole, so a port that ended twice would fail here.
        EXPECT_EQ(seen(), std::vector<std::string>{"end " + std::to_string(slot)}) << w.why;
    }
}

TEST_F(start_dialog, a_port_ended_before_its_bound_is_left_alone_by_the_timer)
{
    dispatch("<CallID>sd-ended</CallID>");
    int slot = update_cid_slot(take_events(), "sd-ended");
    ASSERT_GE(slot, 0);
    // Releasing has to disarm the timer; otherwise it could fire on the next leg that takes the
    // slot.
    call_port::release(slot);
    EXPECT_FALSE(timer_is_armed(call_ports[slot].ring_timer));
    // A new leg on the same slot that sent its INVITE keeps its ring timer's own job.
    leg_peer callee;
    // Points the search for a free port at this slot. Without it the new leg could land on another
    // one and the reuse would go untested.
    call_port_cursor = slot;
    dispatch(call_to(callee, "sd-reused"));
    // On its second use the slot goes by another name, so the event is compared with
    // call_port_name() and not with the index.
    ASSERT_EQ(update_cid_slot(take_events(), "sd-reused"), call_port_name(slot)) << "the slot's next name";
    ASSERT_FALSE(callee.receive_method("INVITE").empty());
    EXPECT_TRUE(call_ports[slot].invite_done);
}

TEST_F(start_dialog, the_513th_leg_is_refused_with_its_line_and_no_event)
{
    // The ports are taken directly, not by commands, which fills the table without queuing events
    // or pending legs.
    for (int i = 0; i < call_port_slots; i++)
        ASSERT_GE(allocate_call_port(str_of("sd-full-" + std::to_string(i)), str("t")), 0);
    leg_peer callee;
    dispatch(call_to(callee, "sd-513"));
    EXPECT_EQ(take_events(), std::vector<std::string>{});
    EXPECT_TRUE(logged("Cannot allocate Call-ID sd-513", 5));
    EXPECT_EQ(callee.receive(300), "");
    // The refused Call-ID must not stay behind in the map that finds ports.
    EXPECT_EQ(find_call_port_index(str("sd-513")), -1);
    // The line belongs to category 0.
    set_log_category(0, false);
    // A new Call-ID is needed because the line about sd-513 is still in the log.
    dispatch(call_to(callee, "sd-514"));
    EXPECT_FALSE(logged("Cannot allocate Call-ID sd-514", 5));
    set_log_category(0, true);
}

TEST_F(start_dialog, a_media_destination_makes_a_media_only_port_and_no_sip)
{
    leg_peer callee;
    struct row {
        const char* destination;
        const char* conference_timeout;
        std::string address;    // raw bytes
        int port;
        int payload;
        int rtp_timeout;
    } rows[] = {
        {"ip:[::1]:5000:8", "5", std::string(15, '\0') + "\x01", 5000, 8, 10},
        {"ip:239.0.0.1:5004:0", "30", std::string("\xef\x00\x00\x01", 4), 5004, 0, 30},
    };
    int n = 0;
    for (const row& w : rows) {
        set_setting_raw(setting_timeout_conference, str(w.conference_timeout));
        std::string call_id = "sd-media-" + std::to_string(n++);
        // The command also has a URI and asks for Secure. The media destination outweighs both: no
        // INVITE goes out and no keys are set.
        dispatch(call_to(callee, call_id) + field("MediaDestination", w.destination) + field("Secure", "true"));
        int slot = update_cid_slot(take_events(), call_id);
        ASSERT_GE(slot, 0) << w.destination;
        call_port& cp = call_ports[slot];
        EXPECT_EQ(text(cp.rtp_destination.adr), w.address) << w.destination;
        EXPECT_EQ(cp.rtp_destination.port, w.port) << w.destination;
        EXPECT_EQ(cp.chosen_codec, local_payload_to_codec(w.payload)) << w.destination;
        EXPECT_GE(cp.chosen_codec, 0) << w.destination;
        // No SDP is exchanged on this port, so the start itself has to enter the payload number in
        // the codec map.
        EXPECT_EQ(cp.codec_map.payload_to_codec(w.payload), cp.chosen_codec) << w.destination;
        // True for the first row as well, although ::1 is no multicast address: the flag does not
        // depend on the kind of address.
        EXPECT_TRUE(cp.multicast) << w.destination;
        EXPECT_FALSE(cp.media_ipv4 || cp.media_ipv6) << w.destination;
        EXPECT_TRUE(cp.tx_key.empty() && cp.rx_key.empty()) << w.destination;
        EXPECT_FALSE(cp.srtp[1].keyed) << w.destination;
        // The stored name counts a closing NUL in its length. It is appended as a string of one
        // character, because a literal holding just a NUL would append nothing.
        EXPECT_EQ(text(cp.cname), "<" + callee.uri("3001") + ">" + std::string(1, '\0')) << w.destination;
        EXPECT_EQ(cp.rtp_timeout, w.rtp_timeout) << w.destination;
        EXPECT_FALSE(cp.invite_done) << w.destination;
        // Media-only ports end by their RTP timeout, not by the bound of ports without request.
        EXPECT_FALSE(timer_is_armed(cp.ring_timer)) << w.destination;
    }
    EXPECT_EQ(callee.receive(300), "");
}

TEST_F(start_dialog, a_media_destination_other_than_ip_does_nothing_more)
{
    leg_peer callee;
    // The URI is present, so this also shows that a destination of another kind does not turn the
    // command back into a SIP call.
    dispatch(call_to(callee, "sd-rtp") + field("MediaDestination", "rtp:239.0.0.1:5000:0"));
    int slot = update_cid_slot(take_events(), "sd-rtp");
    ASSERT_GE(slot, 0);
    EXPECT_FALSE(call_ports[slot].multicast);
    EXPECT_TRUE(call_ports[slot].rtp_destination.adr.empty());
    EXPECT_EQ(callee.receive(300), "");
}

TEST_F(start_dialog, the_last_of_two_call_ids_is_used)
{
    leg_peer callee;
    // call_to() brings its own CallID, so the body holds two.
    dispatch(field("CallID", "sd-first") + call_to(callee, "sd-second"));
    std::vector<std::string> events = take_events();
    int slot = update_cid_slot(events, "sd-second");
    ASSERT_GE(slot, 0) << (events.empty() ? "" : events[0]);
    EXPECT_EQ(find_call_port_index(str("sd-first")), -1);
    EXPECT_EQ(header(callee.receive_method("INVITE"), "Call-ID"), "sd-second");
}

TEST_F(start_dialog, booleans_are_true_only_for_true_in_any_case)
{
    leg_peer callee;
    // secure is the expectation for all three fields sent in a round, since they get the same
    // value.
    struct row {
        const char* value;
        bool secure;
    } rows[] = {{"yes", false}, {"TRUE", true}, {"true", true}, {"1", false}, {"", false}};
    int n = 0;
    for (const row& w : rows) {
        std::string call_id = "sd-secure-" + std::to_string(n++);
        dispatch(field("CallID", call_id) + field("Secure", w.value) + field("AnalyseDTMF", w.value) +
                 field("CodecLock", w.value));
        int slot = update_cid_slot(take_events(), call_id);
        ASSERT_GE(slot, 0) << w.value;
        EXPECT_EQ(call_ports[slot].srtp_required, w.secure) << w.value;
        // The media profile has to follow the flag, as it tells the peer whether SRTP is used.
        EXPECT_EQ(text(call_ports[slot].profile), w.secure ? "RTP/SAVP" : "RTP/AVP") << w.value;
        EXPECT_EQ(call_ports[slot].report_dtmf, w.secure) << w.value;
        EXPECT_EQ(call_ports[slot].codec_lock, w.secure) << w.value;
    }
}

// A header-bound field with CR, LF or NUL refuses the whole command before a
// port is taken: nothing allocated, no event, nothing sent, one line.
TEST_F(start_dialog, a_line_break_in_a_header_field_refuses_the_command)
{
    leg_peer callee;
    const char* names[] = {"CallID", "URI", "From", "To", "Identity", "Diversion", "Picture", "AlertInfo",
                           "OutboundProxy", "Username"};
    // The length is given because a plain literal would end at its NUL and leave just the a.
    const std::string breaks[] = {"\r\nX-Evil: 1", "\nX-Evil: 1", std::string("a\0b", 3)};
    for (const char* name : names) {
        for (const std::string& b : breaks) {
            // The field under test comes last, so its value is the one that counts even where
            // call_to() or Identity has already given a good one.
            std::string fields = call_to(callee, "sd-evil") + field("Identity", "&lt;sip:9@x.example&gt;") +
                                 field(name, "&lt;sip:1@x.example&gt;" + b);
            // The map's size is compared because a lookup by Call-ID would not do when CallID
            // itself is the bad field.
            int before = call_port_map_size();
            log_mutex.lock();
            // The three values of a name log the same line, so one left from the round before
            // would satisfy the check.
            log_entries.clear();
            log_mutex.unlock();
            dispatch(fields);
            EXPECT_EQ(call_port_map_size(), before) << name;
            EXPECT_EQ(take_events(), std::vector<std::string>{}) << name;
            // The whole line is compared, so it names the field and leaves its value out.
            EXPECT_TRUE(logged(std::string("StartDialog refused: ") + name + " holds a line break or NUL", 4))
                << name;
        }
    }
    // The line belongs to category 8.
    set_log_category(8, false);
    // The log was last cleared in the Username rounds, so a line about To could come only from
    // this command.
    dispatch(call_to(callee, "sd-evil-quiet") + field("To", "a\r\nb"));
    EXPECT_FALSE(logged("StartDialog refused: To holds a line break or NUL", 4));
    // One look at the end covers all 31 commands, ten names with three values each and the quiet
    // one.
    EXPECT_EQ(callee.receive(300), "");
}

// The bus masks Password elements; nothing else StartDialog does writes it.
TEST_F(start_dialog, the_password_reaches_no_log_line_at_level_nine)
{
    leg_peer callee;
    // Every category is switched on, so that a line is not missing from the search merely because
    // it was muted.
    for (int c = 0; c < 10; c++)
        set_log_category(c, true);
    const std::string secret = "s3cret-pw";
    dispatch(call_to(callee, "sd-pass") + field("Username", "2001") + field("Password", secret));
    ASSERT_GE(update_cid_slot(take_events(), "sd-pass"), 0);
    ASSERT_FALSE(callee.receive_method("INVITE").empty());
    // The first command runs through to its INVITE; this one takes the refusal path, with the
    // password in its text as well.
    dispatch(call_to(callee, "sd-pass-refused") + field("Password", secret) + field("From", "a\r\nb"));
    EXPECT_TRUE(logged("StartDialog refused: From holds a line break or NUL", 4));
    log_mutex.lock();
    size_t lines = log_entries.size();
    for (const log_entry& e : log_entries) {
        EXPECT_EQ(text_of(e.text).find(secret), std::string::npos) << text_of(e.text);
        // A log entry can carry a longer text as its attachment, so both parts are searched.
        EXPECT_EQ(text_of(e.attachment).find(secret), std::string::npos) << text_of(e.attachment);
    }
    log_mutex.unlock();
    // The loop above would also pass on an empty log; this shows that there were lines to search.
    EXPECT_GT(lines, 2u);
}

}  // namespace start_dialog_test
