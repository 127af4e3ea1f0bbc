// The events of the CSTA monitors, in process: leg states and feature changes
// of an extension become frames on the queue of the connection whose session
// monitors the extension, with the texts of tests/apis/fixtures/csta_events.txt.
//
// Rows: domain 1 "dom.test" (country code 1, area code 212), domain 2
// "far.test"; extension 202 (account 1, also named 2020) and 203 (account 2)
// of dom.test. One session "s1" on a live connection, one "s2" whose
// connection is gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/alias_index.h"
#include "accounts/csta_event_hooks.h"
#include "apis/csta_call_events.h"
#include "apis/csta_feature_events.h"
#include "apis/csta_monitors.h"
#include "apis/csta_sessions.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "tests/apis/csta_event_fixtures.h"
#include "tests/common/text.h"
#include "tests/db/schema_test_support.h"
#include "web/connection_events.h"

namespace csta_call_events_test {

// Each test starts from the same small database, one open event queue and two sessions. Tests call
// a notification directly and then read frames() to see what reached the queue of "s1", so no
// socket or server loop takes part.
class csta_call_events : public schema_test {
protected:
    // The queue opened for `serial`. It is valid only between SetUp and TearDown, and both values
    // are needed to close it.
    connection_events* events = nullptr;
    uint64_t serial = 0;

    void SetUp() override
    {
        schema_test::SetUp();
        start_up();
        domains.set(1, column::name, "dom.test", false, false);
        domains.set(1, column::country_code, "1", false, false);
        domains.set(1, column::area_code, "212", false, false);
        domain_alias.set(1, column::domain, "1", false, false);
        domain_alias.set(1, column::name, "dom.test", false, false);
        domains.set(2, column::name, "far.test", false, false);
        domain_alias.set(2, column::domain, "2", false, false);
        domain_alias.set(2, column::name, "far.test", false, false);
        // The number in the first column does triple duty: it is the row of the account, its alias
        // and the row of its extension. Account 1 thus belongs to 202 and account 2 to 203, which
        // is why the tests pass 1 or "1" where they mean 202.
        const char* names[][2] = {{"1", "202"}, {"2", "203"}};
        for (auto& n : names) {
            int id = atoi(n[0]);
            users.set(id, column::alias, n[0], false, false);
            users.set(id, column::domain, "1", false, false);
            users.set(id, column::type, "extensions", false, false);
            users.set(id, column::id, n[0], false, false);
            user_alias.set(id, column::user, n[0], false, false);
            user_alias.set(id, column::domain, "1", false, false);
            user_alias.set(id, column::name, n[1], false, false);
            // A stored time of 12 for both extensions; the case that changes only the destination
            // takes its ring count from here.
            extensions.set(id, column::cfn_timeout, "12", false, false);
        }
        // Row 3 is a second name for account 1, not a third account. It lets the tests tell the
        // primary address 202 from a mere alias, 2020.
        user_alias.set(3, column::user, "1", false, false);
        user_alias.set(3, column::domain, "1", false, false);
        user_alias.set(3, column::name, "2020", false, false);
        // The address rows are all written by now, so the rebuilt indexes cover them. A test that
        // adds an alias or a domain later has to rebuild again before relying on a lookup by name.
        rebuild_all_domain_indexes();
        serial = new_connection_serial();
        events = open_connection_events(serial);
        csta_sessions[str("s1")].connection = serial;
        // This serial is handed out but no queue is opened for it, so "s2" is a known session that
        // leads to no live connection.
        csta_sessions[str("s2")].connection = new_connection_serial();
        set_log_category(3, true);
    }

    void TearDown() override
    {
        // Monitors and sessions are cleared here because they live outside the fixture object;
        // left in place they would carry over into the next test.
        close_connection_events(serial, events);
        csta_clear_monitors();
        csta_clear_sessions();
        schema_test::TearDown();
    }

    // The XML texts of the frames queued since the last call; a frame that is
    // not whole, not under "9999" or not led by two zero bytes shows as such.
    std::vector<std::string> frames()
    {
        // Taking the events empties the queue, so a loop that calls frames() once per case sees
        // just the frames of that case.
        std::string all = text_of(take_connection_events(events));
        std::vector<std::string> out;
        while (all.size() >= 8) {
            // The length is two bytes, high byte first, and counts the 8 header bytes too. A text
            // of 300 bytes gives 308, sent as 1 and 52 (1 * 256 + 52). The casts keep bytes above
            // 127 from turning negative where char is signed.
            size_t length = (unsigned char)all[2] * 256 + (unsigned char)all[3];
            // A length below 8 must be refused: 0 would leave `all` unchanged and loop forever,
            // and 1 to 7 would wrap around in the `length - 8` below. After a bad header the start
            // of the next frame is unknown, so reading stops.
            if (all[0] != 0 || all[1] != 0 || length < 8 || length > all.size() || all.substr(4, 4) != "9999") {
                out.push_back("(bad frame)");
                return out;
            }
            out.push_back(all.substr(8, length - 8));
            all = all.substr(length);
        }
        // One to seven bytes left over cannot hold a header, so a cut-off frame is reported
        // instead of being lost.
        if (!all.empty())
            out.push_back("(bad frame)");
        return out;
    }

    // Writes the table directly, without a start request. An id used twice replaces the earlier
    // monitor.
    static void monitor(int id, const char* device, const char* session)
    {
        csta_monitors[id] = csta_monitor{str(device), str(session), 1};
    }

    // `ext` is the row of the extension, "1" for 202, and "0" stands for none. Every call adds a
    // new row, so a case never inherits the state of an earlier leg.
    static int make_leg(const char* ext, const char* state, const char* from, const char* to)
    {
        int leg = legs.new_row(false);
        legs.set(leg, column::ext, ext, false, false);
        legs.set(leg, column::id, "4711", false, false);
        legs.set(leg, column::state, state, false, false);
        legs.set(leg, column::from, from, false, false);
        legs.set(leg, column::to, to, false, false);
        legs.set(leg, column::inbound, "true", false, false);
        legs.set(leg, column::redirect, "300@dom.test", false, false);
        return leg;
    }
};

// The state can come from the argument or from the row, and the two are separate fields so that a
// case can make them disagree. An empty `events` means that nothing may be queued.
struct leg_case {
    const char* why;
    const char* state;      // the argument; empty: the leg's own column
    const char* column;     // the leg's `state`
    const char* reason;
    std::vector<std::string> events;
};

// Whole lists are compared, so a missing, extra or misplaced event fails. One call may queue
// several frames: "ringback" gives three. The reason matters as well: "terminated" gives
// connection_cleared with "normal" but diverted with "redirected".
TEST_F(csta_call_events, each_leg_state_gives_its_events_in_order)
{
    monitor(41, "202@dom.test", "s1");
    const leg_case cases[] = {
        {"ringing at the monitored phone", "", "alerting", "normal", {"delivered_alerting"}},
        {"the monitored phone calls out", "", "ringback", "normal",
         {"service_initiated", "originated", "delivered_connected"}},
        {"answered", "", "connected", "normal", {"established"}},
        {"the argument before the column", "connected", "alerting", "normal", {"established"}},
        {"ended", "terminated", "connected", "normal", {"connection_cleared"}},
        {"idle", "", "idle", "normal", {"connection_cleared"}},
        {"ended by a deflection", "terminated", "alerting", "redirected", {"diverted"}},
        {"held", "", "onhold", "normal", {"held"}},
        {"holding", "", "holding", "normal", {"held"}},
        {"no event for other states", "", "trying", "normal", {}},
        {"nor for a state in capitals", "", "ALERTING", "normal", {}},
    };
    // The calling party is written differently here than in the leg: +12125550199 loses country
    // code 1 and becomes 212-555-0199, the host DOM.test appears in small letters, and the display
    // name and the tag are gone.
    std::map<std::string, std::string> values = {{"xref", "41"}, {"call", "4711"}, {"device", "202@dom.test"},
                                                 {"calling", "212-555-0199@dom.test"}, {"called", "202@dom.test"},
                                                 {"redirect", "300@dom.test"}};
    for (const leg_case& c : cases) {
        int leg = make_leg("1", c.column, "\"Ann\" <sip:+12125550199@DOM.test>;tag=1", "<sip:202@dom.test>");
        csta_notify_leg_state(leg, str(), str(c.state), str(c.reason));
        std::vector<std::string> expected;
        for (const std::string& name : c.events)
            expected.push_back(csta_event_text(name, values));
        EXPECT_EQ(frames(), expected) << c.why;
    }
}

// The parties: a host of no domain falls back to the domain of "localhost"
// when there is one; without it the number stands alone.
TEST_F(csta_call_events, a_party_without_domain_is_its_number_alone_and_texts_are_escaped)
{
    // The calling number is a full one with country code 1, yet it is expected unchanged as
    // +12125550100: with no domain found there are no codes to rewrite it by.
    monitor(5, "202@dom.test", "s1");
    int leg = make_leg("1", "alerting", "<sip:+12125550100@unknown.example>", "<sip:a&b@dom.test>");
    // Replaces the 4711 of make_leg before the notification, so that the call id needs escaping as
    // well as the called party.
    legs.set(leg, column::id, "<7>", false, false);
    csta_notify_leg_state(leg, str(), str(), str("normal"));
    std::vector<std::string> got = frames();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], csta_event_text("delivered_alerting", {{"xref", "5"}, {"call", "&lt;7&gt;"},
                                                             {"device", "202@dom.test"},
                                                             {"calling", "+12125550100"},
                                                             {"called", "a&amp;b@dom.test"}}));
    EXPECT_EQ(got[0].find("@unknown.example"), std::string::npos) << got[0];
    // far.test is a domain of its own, so its host stays although the monitor belongs to dom.test;
    // nowhere.test is no domain and is cut off.
    EXPECT_EQ(csta_party_text("<sip:201@far.test>"), str("201@far.test"));
    EXPECT_EQ(csta_party_text("<sip:201@nowhere.test>"), str("201"));
}

// All monitors of a case share the live session "s1", so a missing event can only come from the
// choice of the monitor, not from delivery.
struct monitor_case {
    const char* why;
    std::vector<std::pair<int, const char*>> monitors;      // id, device (session s1)
    const char* ext;
    const char* xref;       // whose events come; "" none
};

// A leg finds its monitor through the primary address of its extension. With monitors 90 and 12 on
// 202, exactly one frame comes and it carries 12; a monitor on 2020 gets nothing although that
// name reaches the same account.
TEST_F(csta_call_events, the_smallest_monitor_of_the_primary_address_gets_the_events)
{
    const monitor_case cases[] = {
        {"two monitors: the smaller id", {{90, "202@dom.test"}, {12, "202@dom.test"}}, "1", "12"},
        {"the device in capitals", {{33, "202@DOM.TEST"}}, "1", "33"},
        {"another alias of the account", {{34, "2020@dom.test"}}, "1", ""},
        {"another extension's monitor", {{35, "203@dom.test"}}, "1", ""},
        {"a leg without extension", {{36, "202@dom.test"}}, "0", ""},
    };
    for (const monitor_case& c : cases) {
        // Without this, monitors of earlier cases would compete: 12 from the first case would win
        // over 33 in the second.
        csta_clear_monitors();
        for (auto& m : c.monitors)
            monitor(m.first, m.second, "s1");
        int leg = make_leg(c.ext, "connected", "<sip:203@dom.test>", "<sip:202@dom.test>");
        csta_notify_leg_state(leg, str(), str(), str("normal"));
        std::vector<std::string> got = frames();
        if (*c.xref) {
            ASSERT_EQ(got.size(), 1u) << c.why;
            // The tag before and the "<" after the number make the match exact; a search for 12
            // alone would also accept 112 or 120.
            EXPECT_NE(got[0].find(std::string("<monitorCrossRefID>") + c.xref + "<"), std::string::npos)
                << c.why << "\n" << got[0];
        } else {
            EXPECT_TRUE(got.empty()) << c.why;
        }
    }
    // The smaller one stopped: the other one's turn.
    csta_clear_monitors();
    monitor(90, "202@dom.test", "s1");
    // The lookup ignores case and returns the monitor's id, with 0 for no monitor. An alias such
    // as 2020 is not resolved to 202 here.
    EXPECT_EQ(csta_find_monitor("202@Dom.Test"), 90);
    EXPECT_EQ(csta_find_monitor("2020@dom.test"), 0);
}

// A monitor without session, one whose session has ended and one whose
// connection has closed: nothing is queued, the last two with the log line.
TEST_F(csta_call_events, events_of_a_monitor_without_live_session_are_dropped)
{
    // In order: no session name at all, a name missing from the session table, and a session whose
    // connection has no queue.
    const char* sessions[] = {"", "gone", "s2"};
    for (const char* session : sessions) {
        csta_clear_monitors();
        monitor(8, "202@dom.test", session);
        log_entries.clear();
        // The same change does queue back_in_service for a monitor on "s1", as the feature cases
        // show, so silence here is due to the session alone.
        csta_notify_feature(1, "REGISTER", "true");
        EXPECT_TRUE(frames().empty()) << session;
        bool dropped = false;
        for (const std::string& line : logged())
            dropped = dropped || line.find("CSTA: Invalid or no session to send event <?xml") != std::string::npos;
        // The empty session name is the quiet case: its event is dropped with no log line, while
        // the other two must leave one.
        EXPECT_EQ(dropped, *session != 0) << session;
    }
}

struct feature_case {
    const char* why;
    const char* column;
    const char* value;
    const char* cfn;        // the extension's `cfn` at the time
    std::string event;      // "" none
    std::map<std::string, std::string> values;
};

// The expected ring counts fit seconds / 6 + 1: 12 gives 3, 18 gives 4, 0 gives 1 and -6 gives 0.
// The time cases do not store their new value, so the row still holds 12; a result of 4 for 18
// shows that the argument counts, not the column.
TEST_F(csta_call_events, feature_changes_give_their_events)
{
    monitor(77, "202@dom.test", "s1");
    const feature_case cases[] = {
        {"forward all on", "cfa", "300", "", "forwarding",
         {{"type", "forwardImmediate"}, {"status", "true"}, {"to", "300"}}},
        {"forward all off", "cfa", "", "", "forwarding",
         {{"type", "forwardImmediate"}, {"status", "false"}, {"to", ""}}},
        {"forward on busy", "cfb", "a<b", "", "forwarding",
         {{"type", "forwardBusy"}, {"status", "true"}, {"to", "a&lt;b"}}},
        {"no answer: the rings of the stored time (12 s)", "cfn", "301", "301", "forwarding_no_answer",
         {{"status", "true"}, {"to", "301"}, {"rings", "3"}}},
        {"the time, with the stored destination", "cfn_timeout", "18", "301", "forwarding_no_answer",
         {{"status", "true"}, {"to", "301"}, {"rings", "4"}}},
        {"a time of 0 is one ring", "cfn_timeout", "0", "301", "forwarding_no_answer",
         {{"status", "true"}, {"to", "301"}, {"rings", "1"}}},
        {"a time of -6 is none", "cfn_timeout", "-6", "301", "forwarding_no_answer",
         {{"status", "true"}, {"to", "301"}, {"rings", "0"}}},
        {"the time without destination: nothing", "cfn_timeout", "18", "", "", {}},
        {"do not disturb as stored", "dnd", "TRUE", "", "do_not_disturb", {{"dnd", "TRUE"}}},
        {"registered", "REGISTER", "true", "", "back_in_service", {}},
        {"unregistered", "REGISTER", "false", "", "out_of_service", {}},
        {"another column", "cfr", "300", "", "", {}},
    };
    for (const feature_case& c : cases) {
        // Set for every case, even to empty, because a change of the time reads its destination
        // from this column and a value left by the case before would produce an event where none
        // is expected.
        extensions.set(1, column::cfn, c.cfn, false, false);
        csta_notify_feature(1, str(c.column), str(c.value));
        std::vector<std::string> got = frames();
        if (c.event.empty()) {
            EXPECT_TRUE(got.empty()) << c.why;
            continue;
        }
        // A copy, since the cases are const; the monitor's id and device are the same for all of
        // them and are added here.
        std::map<std::string, std::string> values = c.values;
        values["xref"] = "77";
        values["device"] = "202@dom.test";
        ASSERT_EQ(got.size(), 1u) << c.why;
        EXPECT_EQ(got[0], csta_event_text(c.event, values)) << c.why;
    }
    // No monitor of 203: nothing.
    csta_notify_feature(2, "dnd", "true");
    EXPECT_TRUE(frames().empty());
}

// The hooks are compared by address, so an entry that is empty, swapped or bound to another
// function fails even if the notifications themselves work.
TEST_F(csta_call_events, the_entries_are_the_two_notifications)
{
    csta_event_hooks entries = csta_event_entries();
    EXPECT_EQ(entries.notify_leg_state, &csta_notify_leg_state);
    EXPECT_EQ(entries.notify_feature, &csta_notify_feature);
}

}  // namespace csta_call_events_test
