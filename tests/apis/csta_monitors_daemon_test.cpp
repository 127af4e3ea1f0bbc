// CSTA monitors on a started pbx, from outside: the python client of
// tests/web/csta_peer.py watches extensions while baresip phones call each
// other, hold and hang up, and while the client itself, a star code and
// sipp registrations change what the extensions are; every event frame is
// compared with tests/apis/fixtures/csta_events.txt.
//
// Rows: domain 1 "other.test" with extension 301; domain 2 "dom.test" with
// extensions 201 (web password pw201, SIP password sip201), 202 (SIP
// password sip202, two new voicemails, also named 2020) and 203 (no SIP
// password, for sipp). soap_trusted_ip is 127.0.0.3 only.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/apis/csta_daemon_fixture.h"
#include "tests/apis/csta_event_fixtures.h"
#include "tests/common/baresip_peer.h"
#include "tests/common/http_answer.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/wait_until.h"

namespace csta_monitors_daemon_test {

using namespace csta_daemon_fixture;

const std::string login_201 = "send 0001 1 " + start_request("201", "pw201", "dom.test", "-");

// The id is pasted in as it is, so a test can pass a literal such as "0" or the placeholder
// {min_xref}, which this code leaves for the python client to fill in.
std::string monitor_stop(const std::string& id)
{
    return element("MonitorStop", "<monitorCrossRefID>" + id + "</monitorCrossRefID>");
}

// The values go in without XML escaping, so a number with an ampersand must be passed as
// "400&amp;1". Empty rings leave ringCount out altogether, while an empty destination still sends
// an empty forwardDN element.
std::string set_forwarding(const std::string& device, const std::string& type, const std::string& on,
                           const std::string& to, const std::string& rings)
{
    return "<SetForwarding xmlns=\"" + ed3 + "\"><device>" + device + "</device><forwardingType>" + type +
           "</forwardingType><activateForward>" + on + "</activateForward><forwardDN>" + to + "</forwardDN>" +
           (rings.empty() ? "" : "<ringCount>" + rings + "</ringCount>") + "</SetForwarding>";
}

// The device comes first in the element and "more" follows it as raw XML: the Get requests pass
// none, the Set requests add the element with their new value.
std::string device_request(const std::string& name, const std::string& device, const std::string& more = "")
{
    return "<" + name + " xmlns=\"" + ed3 + "\"><device>" + device + "</device>" + more + "</" + name + ">";
}

// The expected output line of a successful Set request. The request goes out in the Edition 3
// namespace, but this answer is in Edition 4 and self-closed; the tests compare the whole line, so
// the spelling counts.
std::string positive(const std::string& invoke, const std::string& name)
{
    return invoke + "|" + declaration + "<" + name + " xmlns=\"" + ed4 + "\"/>";
}

// The expected output line of a Get request, which unlike the answer of a Set request stays in the
// Edition 3 namespace. The inner text must hold the elements without any white space between them.
std::string ed3_reply(const std::string& invoke, const std::string& name, const std::string& inner)
{
    return invoke + "|" + declaration + "<" + name + " xmlns=\"" + ed3 + "\">" + inner + "</" + name + ">";
}

// The declaration that begins every event.
std::string csta_event_declaration_text()
{
    // The space before "?>" sets this apart from the declaration that opens the answers. The test
    // of dropped events searches the log for this text, so that one character matters.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";
}

// Turns a list into one string, so that two lists compare in a single EXPECT_EQ and a mismatch
// prints both in full. Each line ends with a newline, the last one too, and an empty list gives
// "".
std::string joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

// Writes the rows but does not start the pbx: each test calls start_csta itself, because the
// registration test needs an additional setting. The account numbers given here (12 for 202) are
// also the row file names that extension_cell reads back.
class csta_monitors_daemon : public csta_daemon_test {
protected:
    void SetUp() override
    {
        daemon_test::SetUp();
        write_domain_rows(dir, 1, "other.test");
        // The star code test dials *78 and expects dnd to become "true", so code_dnde has to keep
        // this value.
        write_domain_rows(dir, 2, "dom.test", {{"camp_enabled", "false"}, {"code_dnde", "*78"},
                                                {"code_dndd", "*79"}});
        // 201 needs two passwords: web_pass for the session login and the settings page, password
        // for the registration of its phone.
        write_account_rows(dir, 11, 2, "extensions", "201", {{"web_pass", "pw201"}, {"password", "sip201"}});
        // The filled vm_indicator makes 202's first GetMessageWaitingIndicator answer true; the
        // feature test later switches the light off and expects this cell to be empty.
        write_account_rows(dir, 12, 2, "extensions", "202", {{"password", "sip202"}, {"vm_indicator", "2/5"},
                                                              {"mb_enable", "false"}});
        // Without a password this extension can be registered by sipp with no Digest, once the
        // test has started the pbx with allow_empty_passwords.
        write_account_rows(dir, 13, 2, "extensions", "203", {{"mb_enable", "false"}});
        write_account_rows(dir, 21, 1, "extensions", "301", {{"web_pass", "pw301"}});
        // The alias points at user 12, which is 202, so 2020 is a second name of the same
        // extension. The call test monitors it to show that such a monitor starts but gets no
        // events.
        write_row_file(dir, "user_alias", 30, {{"user", "12"}, {"domain", "2"}, {"name", "2020"}});
    }

    // The cell of the extension row as the daemon saved it; "" when empty.
    std::string extension_cell(int row, const std::string& column) const
    {
        // The file is read anew at each call, so a caller that polls sees what the daemon has
        // saved in the meantime.
        std::string text = slurp_file(dir + "/extensions/" + std::to_string(row) + ".xml");
        // The tag must match exactly, with no attributes. A column missing from the file gives ""
        // just as an empty one does, so the two cannot be told apart by the result.
        size_t from = text.find("<" + column + ">");
        if (from == std::string::npos)
            return "";
        // Skips the name and its two brackets: for "dnd" that is 3 + 2 = 5 characters, which puts
        // "from" on the first character of the value.
        from += column.size() + 2;
        return text.substr(from, text.find("</" + column + ">", from) - from);
    }

    // Polls rather than reading once, since the daemon may save the row after it has sent its
    // answer. Returns true at the first match and false when the time is up.
    bool wait_extension_cell(int row, const std::string& column, const std::string& value) const
    {
        return wait_until([&] { return extension_cell(row, column) == value; }, 10);
    }

    // A phone of the extension of dom.test that answers only when told.
    bool start_phone(baresip_peer& phone, const std::string& user, const std::string& password)
    {
        // Has to be set before start(). With manual answering the call keeps ringing until the
        // test calls answer(), which gives the alerting state time to be seen and reported.
        phone.account_params = ";answermode=manual";
        // True only once the phone is registered, so that it can be called straight away. A failed
        // start skips the wait, and the caller prints the phone's output.
        return phone.start(user + "@dom.test", password, sip_port) && phone.wait_for("REGISTER_OK", 20);
    }
};

// 201 calls 202, 202 answers, puts 201 on hold, 201 hangs up: the monitor of
// each phone sees its own leg; the monitor started with 202's address in
// capitals gets 202's events, the one on 202's other name 2020 none.
TEST_F(csta_monitors_daemon, a_call_between_two_monitored_phones_gives_each_its_call_events)
{
    start_csta();
    baresip_peer phone_201, phone_202;
    ASSERT_TRUE(start_phone(phone_201, "201", "sip201")) << phone_201.output() << log_text();
    ASSERT_TRUE(start_phone(phone_202, "202", "sip202")) << phone_202.output() << log_text();
    std::string ready = signal_file("monitors");
    // Runs in the background because the phones must act while this connection is open. The ready
    // file appears after the three monitors have been requested; the last step then reads on to
    // the second ConnectionClearedEvent, as each of the two legs gives one.
    std::future<std::string> peer = steps_in_background(
        {login_201, "send 0002 1 " + monitor_start("201@dom.test"), "send 0003 1 " + monitor_start("2020@dom.test"),
         "send 0004 1 " + monitor_start("202@DOM.TEST"), "ready " + ready,
         "frames_until 60 2 ConnectionClearedEvent"});
    // Without this wait the call could begin before the monitors exist, and its first events would
    // be missing from the comparison.
    ASSERT_TRUE(wait_until([&] { return access(ready.c_str(), F_OK) == 0; }, 20));
    ASSERT_TRUE(phone_201.dial("sip:202@dom.test")) << phone_201.control_text();
    ASSERT_TRUE(phone_202.wait_for("CALL_INCOMING", 20)) << phone_202.control_text() << log_text();
    // The expected events of 202 begin with delivered_alerting, so the leg must have reached that
    // state before the phone answers.
    ASSERT_TRUE(wait_log("State=alerting", 10)) << log_text();
    ASSERT_TRUE(phone_202.answer()) << phone_202.control_text();
    ASSERT_TRUE(phone_201.wait_for("CALL_ESTABLISHED", 20)) << phone_201.control_text() << log_text();
    ASSERT_TRUE(phone_202.hold()) << phone_202.control_text();
    // Either wording in the log counts as the hold. The second one gets a short wait, as the first
    // has already used up its time. Hanging up before the hold is seen could lose the "held"
    // events expected of both legs.
    ASSERT_TRUE(wait_log("State=holding", 10) || wait_log("State=onhold", 1)) << log_text();
    ASSERT_TRUE(phone_201.hangup());
    ASSERT_TRUE(phone_202.wait_for("CALL_CLOSED", 20)) << phone_202.control_text();
    // get() blocks until the client has ended, so the output is complete from here on.
    std::vector<std::string> out = lines_of(peer.get());
    std::vector<std::string> replies = reply_lines(out);
    // One answer for the login and one for each of the three monitors. The replies stand in the
    // order of the steps, so replies[1] belongs to 201, replies[2] to 2020 and replies[3] to 202.
    ASSERT_EQ(replies.size(), 4u) << joined(out);
    std::string id_201 = started_id(replies[1]), id_2020 = started_id(replies[2]), id_202 = started_id(replies[3]);
    ASSERT_NE(id_201, "") << replies[1];
    ASSERT_NE(id_2020, "") << replies[2];
    ASSERT_NE(id_202, "") << replies[3];
    std::vector<std::string> events = event_lines(out);
    EXPECT_TRUE(events_of(events, id_2020).empty()) << joined(events);
    std::vector<std::string> of_201 = events_of(events, id_201), of_202 = events_of(events, id_202);
    // events_of passes over events with any other id, so the sum has to equal the total to show
    // that no event came for an unknown monitor.
    EXPECT_EQ(of_201.size() + of_202.size(), events.size()) << joined(events);
    // Both lists must have an element before their first one is read for the call id below.
    ASSERT_FALSE(of_201.empty()) << joined(events);
    ASSERT_FALSE(of_202.empty()) << joined(events);
    // The legs' bus ids: one for each phone's leg, the same in all its events.
    std::string call_201 = call_id_of(of_201[0]), call_202 = call_id_of(of_202[0]);
    // The ids are made at run time, so they are taken from the first event of each leg. The
    // comparison of full texts further down then shows that the later events repeat them.
    EXPECT_NE(call_201, call_202);
    EXPECT_NE(call_201, "");
    // The keys are the {name} fields of the fixture lines. One map serves all the event names,
    // because csta_event_text replaces just the fields that occur in a line. Calling and called
    // are the same for both legs, so 202's map is a copy with three values changed.
    std::map<std::string, std::string> leg_201 = {{"xref", id_201}, {"call", call_201}, {"device", "201@dom.test"},
                                                  {"calling", "201@dom.test"}, {"called", "202@dom.test"}};
    std::map<std::string, std::string> leg_202 = leg_201;
    leg_202["xref"] = id_202;
    leg_202["call"] = call_202;
    leg_202["device"] = "202@dom.test";
    std::vector<std::string> expected_201, expected_202;
    // The caller's leg has events before anything rings, and its "delivered" comes in the
    // connected form; the called leg starts with "delivered" in the alerting form. From
    // "established" on both go through the same steps.
    for (const char* name : {"service_initiated", "originated", "delivered_connected", "established", "held",
                             "connection_cleared"})
        expected_201.push_back(csta_event_text(name, leg_201));
    for (const char* name : {"delivered_alerting", "established", "held", "connection_cleared"})
        expected_202.push_back(csta_event_text(name, leg_202));
    EXPECT_EQ(joined(of_201), joined(expected_201));
    EXPECT_EQ(joined(of_202), joined(expected_202));
    EXPECT_TRUE(wait_log("CSTA: leg=", 1)) << log_text();
}

// The session's own requests change 202's features: each answer in turn,
// each change that really changes a column one event, the rows as stored;
// 202's phone hears that its mailbox light is off.
TEST_F(csta_monitors_daemon, feature_requests_store_through_the_extension_and_announce_each_change)
{
    start_csta();
    // 202's phone, to be told of its emptied mailbox.
    baresip_peer phone_202;
    ASSERT_TRUE(start_phone(phone_202, "202", "sip202")) << phone_202.output() << log_text();
    const std::string d = "202@dom.test";
    // Values for the "forwarding" fixture line. The destination is given in its escaped form,
    // because it is put into the XML text unchanged.
    auto fwd = [](const char* type, const char* status, const char* to) {
        return std::map<std::string, std::string>{{"type", type}, {"status", status}, {"to", to}};
    };
    const std::vector<std::pair<std::string, std::map<std::string, std::string>>> no_events;
    // One request with its full answer line and its events in order. The rows depend on one
    // another: 0012 reads what 0011 stored, and 0013 repeats 0011 to show that an unchanged value
    // gives no event. The xref and device values are missing here, as the monitor id is not known
    // until the steps have run.
    struct step_t {
        const char* invoke;
        std::string request;
        std::string reply;
        std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;
    } steps_table[] = {
        // No-answer forwarding: the destination with the rings of the old
        // time (none: one ring), then the new time of 3 rings (18 s).
        {"0011", set_forwarding(d, "forwardNoAns", "true", "300", "3"), positive("0011", "SetForwardingResponse"),
         {{"forwarding_no_answer", {{"status", "true"}, {"to", "300"}, {"rings", "1"}}},
          {"forwarding_no_answer", {{"status", "true"}, {"to", "300"}, {"rings", "4"}}}}},
        {"0012", device_request("GetForwarding", d),
         ed3_reply("0012", "GetForwardingResponse", "<forwardingList><forwardListItem><forwardingType>forwardNoAns"
                   "</forwardingType><forwardStatus>true</forwardStatus><forwardDN>300</forwardDN><ringCount>4"
                   "</ringCount></forwardListItem></forwardingList>"), no_events},
        {"0013", set_forwarding(d, "forwardNoAns", "true", "300", "3"), positive("0013", "SetForwardingResponse"),
         no_events},
        {"0014", set_forwarding(d, "forwardbusy", "true", "500", ""), error_line("0014", "invalidForwardingType"),
         no_events},
        {"0015", set_forwarding(d, "forwardBusy", "true", "500", ""), positive("0015", "SetForwardingResponse"),
         {{"forwarding", fwd("forwardBusy", "true", "500")}}},
        {"0016", set_forwarding(d, "forwardImmediate", "true", "400&amp;1", ""),
         positive("0016", "SetForwardingResponse"), {{"forwarding", fwd("forwardImmediate", "true", "400&amp;1")}}},
        {"0017", device_request("GetForwarding", d),
         ed3_reply("0017", "GetForwardingResponse", "<forwardingList><forwardListItem><forwardingType>"
                   "forwardImmediate</forwardingType><forwardStatus>true</forwardStatus><forwardDN>400&amp;1"
                   "</forwardDN></forwardListItem></forwardingList>"), no_events},
        // "True" is not "true": forwarding off.
        {"0018", set_forwarding(d, "forwardImmediate", "True", "400", ""), positive("0018", "SetForwardingResponse"),
         {{"forwarding", fwd("forwardImmediate", "false", "")}}},
        {"0019", "<SetDoNotDisturb xmlns=\"" + ed3 + "\"><device>" + d + "</device><doNotDisturbOn>TRUE"
         "</doNotDisturbOn></SetDoNotDisturb>", positive("0019", "SetDoNotDisturbResponse"),
         {{"do_not_disturb", {{"dnd", "TRUE"}}}}},
        {"0020", device_request("GetDoNotDisturb", d),
         ed3_reply("0020", "GetDoNotDisturbResponse", "<doNotDisturbOn>false</doNotDisturbOn>"), no_events},
        {"0021", device_request("GetMessageWaitingIndicator", d),
         ed3_reply("0021", "GetMessageWaitingIndicatorResponse", "<messageWaitingOn>true</messageWaitingOn>"),
         no_events},
        {"0022", device_request("SetMessageWaitingIndicator", d, "<messageWaitingOn>false</messageWaitingOn>"),
         positive("0022", "SetMessageWaitingIndicatorResponse"), no_events},
        {"0023", device_request("GetMessageWaitingIndicator", d),
         ed3_reply("0023", "GetMessageWaitingIndicatorResponse", "<messageWaitingOn>false</messageWaitingOn>"),
         no_events},
        {"0024", device_request("GetForwarding", "301@other.test"), error_line("0024", "invalidDeviceID"), no_events},
        {"0025", device_request("SetDoNotDisturb", "999@dom.test", "<doNotDisturbOn>true</doNotDisturbOn>"),
         error_line("0025", "invalidDeviceID"), no_events},
        {"0026", device_request("SetMessageWaitingIndicator", "301@other.test",
                                "<messageWaitingOn>false</messageWaitingOn>"),
         error_line("0026", "invalidDeviceID"), no_events},
    };
    std::vector<std::string> lines = {login_201, "send 0002 1 " + monitor_start(d)};
    // The frame count is the answer plus the events: 0011 with its two events becomes "send 0011 3
    // ...", 0012 with none "send 0012 1 ...". A wrong count here would shift the frames of the
    // steps after it.
    for (const step_t& s : steps_table)
        lines.push_back(std::string("send ") + s.invoke + " " + std::to_string(1 + s.events.size()) + " " +
                        s.request);
    // The steps share one connection and give one flat list of lines, which the loop below cuts up
    // again by the same frame counts.
    std::vector<std::string> out = lines_of(steps(lines));
    ASSERT_GE(out.size(), 2u);
    std::string id = started_id(out[1]);
    ASSERT_NE(id, "") << out[1];
    // Each request's frames: its answer, and its events in order (an event
    // may come before or after the answer).
    size_t at = 2;
    for (const step_t& s : steps_table) {
        std::vector<std::string> got(out.begin() + std::min(at, out.size()),
                                     out.begin() + std::min(at + 1 + s.events.size(), out.size()));
        at += 1 + s.events.size();
        std::vector<std::string> expected_events;
        for (auto& e : s.events) {
            // A copy, so that the table stays as written while the id and device of this run are
            // filled in.
            std::map<std::string, std::string> values = e.second;
            values["xref"] = id;
            values["device"] = d;
            expected_events.push_back(csta_event_text(e.first, values));
        }
        // Splitting answer from events makes their relative order irrelevant, while the events of
        // a step must still keep theirs. The added newline matches the form of joined(), so
        // exactly one answer passes.
        EXPECT_EQ(joined(reply_lines(got)), s.reply + "\n") << s.invoke;
        EXPECT_EQ(joined(event_lines(got)), joined(expected_events)) << s.invoke;
    }
    // Catches frames left over after the last step, which the slices above would not look at.
    EXPECT_EQ(at, out.size()) << joined(out);
    // What the whole run leaves behind: the 3 rings of 0011 are stored as 18 seconds, though
    // GetForwarding gives 4 rings; cfa is empty since 0018. "TRUE" is stored as it was sent, even
    // though GetDoNotDisturb answers false for it.
    struct cell_case {
        const char* column;
        const char* value;
    } cells[] = {{"cfn", "300"}, {"cfn_timeout", "18"}, {"cfb", "500"}, {"cfa", ""}, {"dnd", "TRUE"},
                 {"vm_indicator", ""}};
    for (const cell_case& c : cells)
        EXPECT_TRUE(wait_extension_cell(12, c.column, c.value)) << c.column << ": " << extension_cell(12, c.column);
    // The log must name the device of each refused request, which shows that 0025 and 0026 failed
    // because of the device and not because of their form.
    EXPECT_TRUE(wait_log("csta_set_dnd: invalid device id 999@dom.test", 5)) << log_text();
    EXPECT_TRUE(wait_log("csta_set_mwi: invalid device id 301@other.test", 5));
    EXPECT_TRUE(wait_log("CSTA: notifying the cfa=empty for 202@dom.test", 5));
    // The two spaces before "to" belong to the daemon's log text; the search needs them as they
    // are.
    EXPECT_TRUE(wait_log("Sent MWI notification  to user 202@dom.test", 5)) << log_text();
}

// 202 switches do-not-disturb on with its star code: the same event as a
// change made over CSTA.
TEST_F(csta_monitors_daemon, a_star_code_switching_do_not_disturb_gives_its_event)
{
    start_csta();
    baresip_peer phone_202;
    ASSERT_TRUE(start_phone(phone_202, "202", "sip202")) << phone_202.output() << log_text();
    std::string ready = signal_file("dnd");
    // The monitor is in place before the ready file appears, and the client then reads until one
    // DoNotDisturbEvent, so the star code must be dialled while it waits.
    std::future<std::string> peer = steps_in_background(
        {login_201, "send 0002 1 " + monitor_start("202@dom.test"), "ready " + ready,
         "frames_until 30 1 DoNotDisturbEvent"});
    ASSERT_TRUE(wait_until([&] { return access(ready.c_str(), F_OK) == 0; }, 20));
    // The code is dialled as an address in dom.test, because *78 is set in that domain's row.
    ASSERT_TRUE(phone_202.dial("sip:*78@dom.test")) << phone_202.control_text();
    // Shows that the star code reached the row, so a missing event further down can be told from a
    // code that did nothing.
    ASSERT_TRUE(wait_extension_cell(12, "dnd", "true")) << log_text();
    std::vector<std::string> out = lines_of(peer.get());
    // The answers to the login and the monitor, then the event; the count has to hold before
    // out[2] is read.
    ASSERT_EQ(out.size(), 3u) << joined(out);
    EXPECT_EQ(out[2], "9999|" + csta_event_text("do_not_disturb", {{"xref", started_id(out[1])},
                                                                    {"device", "202@dom.test"}, {"dnd", "true"}}));
}

// 201 switches do-not-disturb on and forwards everything to 250 on its own
// settings page: the monitor of 201 hears both.
TEST_F(csta_monitors_daemon, the_user_settings_page_changing_features_gives_their_events)
{
    start_csta();
    std::string ready = signal_file("page");
    // Waits for one event of each of two kinds, since saving the page changes two features and the
    // test does not rely on which is announced first.
    std::future<std::string> peer = steps_in_background(
        {login_201, "send 0002 1 " + monitor_start("201@dom.test"), "ready " + ready,
         "collect 30 1 DoNotDisturbEvent 1 ForwardingEvent"});
    ASSERT_TRUE(wait_until([&] { return access(ready.c_str(), F_OK) == 0; }, 20));
    // The single quote opened here is closed after the path at each use, so the URL reaches the
    // shell as one quoted argument.
    std::string site = "'http://127.0.0.1:" + std::to_string(http_port);
    // Two cookies are in play: a first visit yields the visitor's session, the login is sent with
    // that one, and the cookie of the login's answer is then used to save the settings.
    std::string visitor = curl_answer("-s -i " + site + "/'").session_cookie();
    http_answer in = curl_answer("-s -i -H 'Cookie: session=" + visitor + "' -d 'login_account=201@dom.test&"
                                 "login_password=pw201&login_type=user&login=1' " + site + "/login.htm'");
    // The redirect to the user's index page is the sign of a successful login; without it the save
    // below would not be done as 201.
    ASSERT_EQ(in.header("Location"), "usr_index.htm") << in.text;
    http_answer saved = curl_answer("-s -i -H 'Cookie: session=" + in.session_cookie() +
                                    "' --data-raw 'editaccount=true&dnd=true&cfa=250' " + site + "/usr_settings.htm'");
    ASSERT_EQ(saved.status(), "HTTP/1.1 200 Ok") << saved.text;
    std::vector<std::string> out = lines_of(peer.get());
    ASSERT_GE(out.size(), 2u);
    std::map<std::string, std::string> values = {{"xref", started_id(out[1])}, {"device", "201@dom.test"},
                                                 {"dnd", "true"}, {"type", "forwardImmediate"},
                                                 {"status", "true"}, {"to", "250"}};
    std::vector<std::string> events = event_lines(out);
    // Sorting removes the arrival order, so the expected pair below must be listed in sorted
    // order: do_not_disturb, then forwarding.
    std::sort(events.begin(), events.end());
    EXPECT_EQ(joined(events), joined({csta_event_text("do_not_disturb", values), csta_event_text("forwarding", values)}));
}

// 203 registers from sipp's port, registers again from that port under a
// new Call-ID (its first binding is replaced, not ended: no event), then
// unregisters, and registers once more.
TEST_F(csta_monitors_daemon, registering_and_unregistering_put_the_device_in_and_out_of_service)
{
    // 203 has no SIP password: sipp registers without Digest.
    start_csta("<allow_empty_passwords>true</allow_empty_passwords>");
    std::string ready = signal_file("service");
    // The second BackInServiceEvent comes from the last registration, so reading up to it takes in
    // the whole sequence, with the OutOfServiceEvent in between.
    std::future<std::string> peer = steps_in_background(
        {login_201, "send 0002 1 " + monitor_start("203@dom.test"), "ready " + ready,
         "frames_until 60 2 BackInServiceEvent"});
    ASSERT_TRUE(wait_until([&] { return access(ready.c_str(), F_OK) == 0; }, 20));
    std::string scenario = slurp_file(std::string(PBX_SOURCE_DIR) + "/tests/registrar/scenarios/register_call_id_phone.xml");
    // The scenario names localhost as its domain, but 203 lives in dom.test. The 10 is the length
    // of "@localhost"; searching again from the start ends because the replacement does not
    // contain the text searched for.
    for (size_t at; (at = scenario.find("@localhost")) != std::string::npos;)
        scenario.replace(at, 10, "@dom.test");
    std::string folder = dir + "/../sipp";
    mkdir(folder.c_str(), 0700);
    write_text_file(folder + "/register.xml", scenario);
    // One port for the four runs: the second registration must come from the same contact as the
    // first to replace its binding.
    int phone_port = free_tcp_udp_port();
    // The steps in order: bind, bind again under a new Call-ID, unregister with expires 0 under
    // that same Call-ID, and bind anew. Four registrations give three events, as the second one
    // only replaces a binding.
    struct register_step {
        const char* call_id;
        const char* expires;
    } register_steps[] = {{"first", "60"}, {"second", "60"}, {"second", "0"}, {"third", "60"}};
    for (const register_step& s : register_steps) {
        // The Call-ID is built from the step's name and the port, for example "second-" and the
        // port number. The log check at the end of the test looks for this beginning.
        pid_t p = sipp_start(folder + "/register.xml", phone_port, folder, sip_port,
                             {"-key", "user", "203", "-key", "contact_port", std::to_string(phone_port), "-key",
                              "expires", s.expires, "-cid_str",
                              std::string(s.call_id) + "-" + std::to_string(phone_port) + "@127.0.0.1"});
        // Waits for each run to end before the next begins; they share one port, and the order of
        // the registrations decides the events.
        ASSERT_EQ(sipp_exit_code(p, 40), 0) << s.call_id << " " << s.expires << slurp_file(folder + "/sipp.txt")
                                             << log_text();
    }
    std::vector<std::string> out = lines_of(peer.get());
    ASSERT_GE(out.size(), 2u);
    std::map<std::string, std::string> values = {{"xref", started_id(out[1])}, {"device", "203@dom.test"}};
    // Compared as one text, so an additional event for the second registration would fail here as
    // surely as a missing one.
    EXPECT_EQ(joined(event_lines(out)), joined({csta_event_text("back_in_service", values),
                                                csta_event_text("out_of_service", values),
                                                csta_event_text("back_in_service", values)}));
    // Shows that the second registration really took the replacing path, so that its lack of an
    // event means what the test claims.
    EXPECT_TRUE(wait_log("replaced by second-", 5)) << log_text();
}

// Two monitors of 202: the smaller id gets the events until it is stopped;
// a stopped or unknown id is refused, and another domain's device cannot be
// watched.
TEST_F(csta_monitors_daemon, of_two_monitors_the_smaller_id_gets_the_events_until_it_stops)
{
    start_csta();
    // Two frames for a change, the answer and a single event: although both monitors watch 202,
    // just one of them is to be told.
    auto dnd = [](const std::string& invoke, const std::string& on) {
        return "send " + invoke + " 2 " + device_request("SetDoNotDisturb", "202@dom.test",
                                                         "<doNotDisturbOn>" + on + "</doNotDisturbOn>");
    };
    // {min_xref} goes on standing for the smaller id after that monitor is stopped: 0005 stops it
    // and 0007, with the same placeholder, is refused. 0008 tries an id that is not in use, 0009 a
    // device of another domain, and 0010 a name without a domain.
    std::vector<std::string> out = lines_of(steps(
        {login_201, "send 0002 1 " + monitor_start("202@dom.test"), "send 0003 1 " + monitor_start("202@dom.test"),
         dnd("0004", "true"), "send 0005 1 " + monitor_stop("{min_xref}"), dnd("0006", "false"),
         "send 0007 1 " + monitor_stop("{min_xref}"), "send 0008 1 " + monitor_stop("0"),
         "send 0009 1 " + monitor_start("301@other.test"), "send 0010 1 " + monitor_start("nobody")}));
    // Ten answers and the two events, one for each change of do-not-disturb.
    ASSERT_EQ(out.size(), 12u) << joined(out);
    std::string first = started_id(out[1]), second = started_id(out[2]);
    ASSERT_NE(first, "");
    ASSERT_NE(second, "");
    ASSERT_NE(first, second);
    // The ids do not follow the order of the MonitorStart requests, so the smaller one is worked
    // out here. They are compared as numbers, since as texts "10" would come before "9".
    std::string smaller = std::stoll(first) < std::stoll(second) ? first : second;
    std::string larger = smaller == first ? second : first;
    std::vector<std::string> events = event_lines(out);
    ASSERT_EQ(events.size(), 2u) << joined(out);
    EXPECT_EQ(events[0], csta_event_text("do_not_disturb", {{"xref", smaller}, {"device", "202@dom.test"},
                                                            {"dnd", "true"}}));
    // The second change comes after the smaller monitor was stopped, so its event must carry the
    // larger id.
    EXPECT_EQ(events[1], csta_event_text("do_not_disturb", {{"xref", larger}, {"device", "202@dom.test"},
                                                            {"dnd", "false"}}));
    std::vector<std::string> replies = reply_lines(out);
    ASSERT_EQ(replies.size(), 10u);
    // This answer is in the session namespace and declares xsi as well, so positive() cannot build
    // it. Index 4 is invoke id 0005, because the login 0001 stands at index 0.
    EXPECT_EQ(replies[4], "0005|" + declaration + "<MonitorStopResponse xmlns=\"" + session_ns + "\" xmlns:xsi=\"" +
                              xsi + "\"/>");
    EXPECT_EQ(replies[6], error_line("0007", "invalidMonitorCrossRefID"));
    EXPECT_EQ(replies[7], error_line("0008", "invalidMonitorCrossRefID"));
    EXPECT_EQ(replies[8], error_line("0009", "invalidMonitorObject"));
    EXPECT_EQ(replies[9], error_line("0010", "invalidMonitorObject"));
    EXPECT_TRUE(wait_log("CSTA: Monitor Start Request failed for device obj=nobody, need user@domain", 5));
    EXPECT_TRUE(wait_log("Adding device 202@dom.test with xref id " + smaller, 5));
}

// An application that ended its session without MonitorStop (or crashed)
// leaves its monitor behind with a smaller id: the next application's
// monitor of the same device still gets the events.
TEST_F(csta_monitors_daemon, a_monitor_left_by_an_ended_session_does_not_keep_the_events_from_the_next)
{
    start_csta();
    // The session is ended with no MonitorStop before it, and the connection closes with the
    // client; the monitor stays behind in the daemon for the attempts below.
    std::vector<std::string> first = lines_of(steps(
        {login_201, "send 0002 1 " + monitor_start("202@dom.test"),
         "send 0003 1 <StopApplicationSession><sessionID>{session}</sessionID></StopApplicationSession>"}));
    ASSERT_EQ(first.size(), 3u) << joined(first);
    std::string old_id = started_id(first[1]);
    ASSERT_NE(old_id, "") << joined(first);
    // The new monitor's id is drawn at random: repeat until it is the larger
    // one, the case where the old monitor used to win.
    for (int attempt = 0; attempt < 20; attempt++) {
        // Each attempt is a new connection with its own session and monitor. It stops that monitor
        // at the end, so that the next attempt again meets just the old one. The value alternates
        // between true and false because a change to the value already stored would give no event
        // to wait for.
        std::vector<std::string> out = lines_of(steps(
            {login_201, "send 0002 1 " + monitor_start("202@dom.test"),
             "send 0004 2 " + device_request("SetDoNotDisturb", "202@dom.test",
                                             "<doNotDisturbOn>" + std::string(attempt % 2 ? "false" : "true") +
                                                 "</doNotDisturbOn>"),
             "send 0005 1 " + monitor_stop("{min_xref}")}));
        std::string id = out.size() > 1 ? started_id(out[1]) : "";
        ASSERT_NE(id, "") << joined(out);
        std::vector<std::string> events = event_lines(out);
        // Checked at each attempt, also when the new id is the smaller one; the event must come
        // either way.
        ASSERT_EQ(events.size(), 1u) << "attempt " << attempt << "\n" << joined(out) << log_text();
        EXPECT_NE(events[0].find("<monitorCrossRefID>" + id + "</monitorCrossRefID>"), std::string::npos)
            << events[0];
        // The case under test has now been seen and has passed the checks above, so the test ends
        // here.
        if (std::stoll(id) > std::stoll(old_id))
            return;
    }
    // Reached when no new id was larger than the old one: the test fails rather than pass with its
    // case untried.
    FAIL() << "no new monitor id above the old one in 20 tries";
}

// The session's connection closed, or the session expired: the events of
// its monitor are dropped with a log line, and nobody else gets them; not
// the next connection (which may have the old one's descriptor) either.
TEST_F(csta_monitors_daemon, events_of_a_closed_connection_or_an_expired_session_are_dropped)
{
    start_csta();
    // The log line continues with the event's own text, so including its declaration ties the
    // match to an event frame that was dropped.
    const std::string dropped = "CSTA: Invalid or no session to send event " + csta_event_declaration_text();
    // One frame here, the answer alone, unlike the helper of the two-monitor test: this connection
    // has no monitor and must not receive the event.
    auto set_dnd = [](const std::string& invoke, const std::string& on) {
        return "send " + invoke + " 1 " + device_request("SetDoNotDisturb", "202@dom.test",
                                                         "<doNotDisturbOn>" + on + "</doNotDisturbOn>");
    };
    // Sent after the change so that an event that strayed to this connection would turn up before
    // or in place of this answer, where the line count and the "0032|" check notice it.
    std::string get_dnd = "send 0032 1 " + device_request("GetDoNotDisturb", "202@dom.test");
    // The two ways a monitor loses its receiver. In the second the session asks for duration 1 and
    // the client goes on until the answer is invalidSessionID, so the session is known to be gone.
    // The values differ, true and then false, so that each case makes a real change with an event
    // to drop.
    struct drop_case {
        const char* name;
        std::vector<std::string> first;     // the monitoring connection, which ends
        const char* value;
    } cases[] = {
        {"closed connection", {login_201, "send 0002 1 " + monitor_start("202@dom.test")}, "true"},
        {"expired session",
         {"send 0001 1 " + start_request("201", "pw201", "dom.test", "1"), "send 0002 1 " + monitor_start("202@dom.test"),
          "until 0003 invalidSessionID " + element("ResetApplicationSessionTimer", "<sessionID>{session}</sessionID>")},
         "false"},
    };
    // One daemon serves both cases and its log keeps growing, so the expected count is 1 after the
    // first case and 2 after the second.
    int dropped_before = 0;
    for (const drop_case& c : cases) {
        std::vector<std::string> first = lines_of(steps(c.first));
        ASSERT_NE(started_id(first[1]), "") << c.name << "\n" << joined(first);
        // The next connection with a session of its own: its answers only.
        std::vector<std::string> next = lines_of(steps({login_201, set_dnd("0031", c.value), get_dnd}));
        ASSERT_EQ(next.size(), 3u) << c.name << "\n" << joined(next);
        EXPECT_EQ(next[1], positive("0031", "SetDoNotDisturbResponse")) << c.name;
        EXPECT_EQ(next[2].rfind("0032|", 0), 0u) << c.name << "\n" << next[2];
        EXPECT_TRUE(wait_log_count(dropped, ++dropped_before, 5)) << c.name << "\n" << log_text();
    }
}
// A printed frame of the directory request or an event: its invoke id, one
// XML declaration, and one element that ends the line (no regular
// expression: the lines are up to 64 KB long).
bool whole_document(const std::string& line)
{
    // The two kinds of frame the caller expects after its login and monitor answers: 0003 for the
    // directory lists and 9999 for events. A frame cut in the middle would leave a line that
    // begins with neither.
    if (line.rfind("0003|", 0) != 0 && line.rfind("9999|", 0) != 0)
        return false;
    // Finds the end of the declaration both with and without a space before "?>", as events and
    // answers differ there. "open" is the position of the question mark, so the element's name
    // starts three characters later.
    size_t open = line.find("?><");
    // The declaration must start at offset 5, right after the four digits and the bar; 15 is the
    // length of the text compared.
    if (line.compare(5, 15, "<?xml version=\"") != 0 || open == std::string::npos)
        return false;
    // The name is taken to end at the first space, so the element has to carry an attribute, such
    // as its xmlns.
    size_t name_end = line.find(' ', open + 3);
    if (name_end == std::string::npos)
        return false;
    // For "?><SwitchingFunctionDevices xmlns=..." this gives "</SwitchingFunctionDevices>", which
    // must be the very end of the line.
    std::string close = "</" + line.substr(open + 3, name_end - open - 3) + ">";
    // The size check keeps the subtraction from wrapping around. The last search starts at 6, just
    // past the "<" of the first declaration, so a hit means that a second document has run into
    // this line.
    return line.size() > close.size() && line.compare(line.size() - close.size(), close.size(), close) == 0 &&
           line.find("<?xml", 6) == std::string::npos;
}

// A fixture of its own with a single domain, so that the other tests do not have to start with
// thousands of rows.
class csta_monitors_large_directory_daemon : public csta_daemon_test {
protected:
    void SetUp() override
    {
        daemon_test::SetUp();
        write_domain_rows(dir, 1, "dom.test");
        write_account_rows(dir, 1, 1, "extensions", "201", {{"web_pass", "pw201"}});
        // Sets the index of each table to 4010, one above the last account written (4009), and so
        // above account 1 of 201 too.
        write_many_extensions(dir);
    }
};

// While 201's session watches an extension and asks three times for the
// directory of 4 001 names (several frames each), a trusted peer switches
// that extension's do-not-disturb 20 times: every frame arrives whole, the events between or after the
// directory frames in the order of the changes; over HTTP and over HTTPS.
TEST_F(csta_monitors_large_directory_daemon, events_during_a_long_device_list_arrive_whole_between_its_frames)
{
    start_csta("", 120);
    // start_csta waits for the HTTP port only, and the second case needs the HTTPS one.
    ASSERT_TRUE(wait_connect("127.0.0.1", https_port, 20));
    // Each case watches an extension of its own: the first case's monitor
    // stays, and would take the events of its device if its id were smaller.
    struct transport_case {
        // The device names are those write_many_extensions makes for its first two extensions: 24
        // times "x" and the six digits, 30 characters in all.
        const char* name;
        const char* options;
        int port;
        std::string device;
    } cases[] = {{"http", "", http_port, "xxxxxxxxxxxxxxxxxxxxxxxx100000@dom.test"},
                 {"https", "--tls", https_port, "xxxxxxxxxxxxxxxxxxxxxxxx100001@dom.test"}};
    // Even changes switch on and odd ones off, so each differs from the one before and gives an
    // event; the last, number 19, leaves it off.
    const int changes = 20;
    for (const transport_case& c : cases) {
        // Named after the case, because the file of the first case may still be there and would
        // let the second case's changes begin before its monitor exists.
        std::string ready = signal_file(std::string("lists-") + c.name);
        std::vector<std::string> watcher = {
            "send 0001 1 " + start_request("201", "pw201", "dom.test", "-"),
            "send 0002 1 " + monitor_start(c.device), "ready " + ready};
        // With a frame count of 0 the client does not wait for an answer, so the three lists are
        // under way together while the other connection makes its changes.
        for (int i = 0; i < 3; i++)
            watcher.push_back("send 0003 0 " + element("GetSwitchingFunctionDevices"));
        // Reads until three last segments and all 20 events are in, without regard to how they are
        // mixed.
        watcher.push_back("collect 120 3 <lastSegment>true</lastSegment> " + std::to_string(changes) +
                          " DoNotDisturbEvent");
        std::future<std::string> lists = steps_in_background(watcher, c.options, c.port);
        // Holds back the changes until the watcher has its monitor, so that no event is missed at
        // the beginning.
        std::vector<std::string> changer = {"await " + ready};
        for (int i = 0; i < changes; i++)
            changer.push_back("send 0004 1 " + device_request("SetDoNotDisturb", c.device,
                                                              std::string("<doNotDisturbOn>") +
                                                                  (i % 2 ? "false" : "true") + "</doNotDisturbOn>"));
        // No port is given, so the changes go over HTTP in both cases; the transport under test is
        // that of the watcher.
        std::string changed = steps(changer, "--from 127.0.0.3");
        std::vector<std::string> out = lines_of(lists.get());
        ASSERT_GE(out.size(), 2u) << c.name;
        std::string id = started_id(out[1]);
        ASSERT_NE(id, "") << c.name << "\n" << out[1];
        // Counts the answers to the changes, one line each; what they did is checked by the events
        // below.
        EXPECT_EQ(lines_of(changed).size(), (size_t)changes) << c.name << "\n" << changed;
        std::regex device("<deviceID>[^<]*</deviceID>");
        int devices = 0, last_segments = 0;
        std::vector<std::string> events;
        // Starts after the answers to the login and the monitor, which have invoke ids that
        // whole_document does not accept.
        for (size_t i = 2; i < out.size(); i++) {
            const std::string& line = out[i];
            EXPECT_TRUE(whole_document(line)) << c.name << " frame " << i << ": " << line.substr(0, 200);
            if (line.find("<SwitchingFunctionDevices ") != std::string::npos) {
                // Counts the matches in the frame; a list is spread over several frames, so the
                // total is gathered over the whole output.
                devices += (int)std::distance(std::sregex_iterator(line.begin(), line.end(), device),
                                              std::sregex_iterator());
                // Adds 1 when the frame closes its list and 0 otherwise, so that three finished
                // lists give 3.
                last_segments += line.find("<lastSegment>true</lastSegment>") != std::string::npos;
            } else if (line.rfind("9999|", 0) == 0) {
                events.push_back(line.substr(5));
            }
        }
        // Three lists of the 4 000 written extensions and 201 itself, 12 003 entries; one lost or
        // doubled frame changes the total.
        EXPECT_EQ(devices, 3 * 4001) << c.name;
        EXPECT_EQ(last_segments, 3) << c.name;
        // Must hold before the loop below reads events by index.
        ASSERT_EQ(events.size(), (size_t)changes) << c.name;
        // The values alternate, so an event that is lost, repeated or swapped with its neighbour
        // breaks the pattern at its position.
        for (int i = 0; i < changes; i++)
            EXPECT_EQ(events[i], csta_event_text("do_not_disturb", {{"xref", id}, {"device", c.device},
                                                                   {"dnd", i % 2 ? "false" : "true"}}))
                << c.name << " " << i;
    }
}
}  // namespace csta_monitors_daemon_test
