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

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/apis/csta_daemon_fixture.h"
#include "tests/apis/csta_event_fixtures.h"
#include "tests/common/baresip_peer.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/wait_until.h"

namespace csta_monitors_daemon_test {

using namespace csta_daemon_fixture;

const std::string login_201 = "send 0001 1 " + start_request("201", "pw201", "dom.test", "-");

std::string monitor_start(const std::string& device)
{
    return element("MonitorStart", "<monitorObject><deviceObject>" + device + "</deviceObject></monitorObject>"
                   "<requestedMonitorMediaClass><voice/><im/></requestedMonitorMediaClass>");
}

std::string monitor_stop(const std::string& id)
{
    return element("MonitorStop", "<monitorCrossRefID>" + id + "</monitorCrossRefID>");
}

std::string set_forwarding(const std::string& device, const std::string& type, const std::string& on,
                           const std::string& to, const std::string& rings)
{
    return "<SetForwarding xmlns=\"" + ed3 + "\"><device>" + device + "</device><forwardingType>" + type +
           "</forwardingType><activateForward>" + on + "</activateForward><forwardDN>" + to + "</forwardDN>" +
           (rings.empty() ? "" : "<ringCount>" + rings + "</ringCount>") + "</SetForwarding>";
}

std::string device_request(const std::string& name, const std::string& device, const std::string& more = "")
{
    return "<" + name + " xmlns=\"" + ed3 + "\"><device>" + device + "</device>" + more + "</" + name + ">";
}

std::string positive(const std::string& invoke, const std::string& name)
{
    return invoke + "|" + declaration + "<" + name + " xmlns=\"" + ed4 + "\"/>";
}

std::string ed3_reply(const std::string& invoke, const std::string& name, const std::string& inner)
{
    return invoke + "|" + declaration + "<" + name + " xmlns=\"" + ed3 + "\">" + inner + "</" + name + ">";
}

// A MonitorStartResponse's cross-reference id; "" when the line is none.
std::string started_id(const std::string& line)
{
    std::smatch m;
    static const std::regex started("\\|<\\?xml version=\"1.0\" encoding=\"UTF-8\"\\?><MonitorStartResponse "
                                    "xmlns=\"http://www.ecma-international.org/standards/ecma-354/appl_session\" "
                                    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><monitorCrossRefID>"
                                    "([0-9]+)</monitorCrossRefID><actualMonitorMediaClass><voice>true</voice>"
                                    "<im>true</im></actualMonitorMediaClass></MonitorStartResponse>$");
    return std::regex_search(line, m, started) && m[1].str() != "0" ? m[1].str() : "";
}

// The event lines (invoke id "9999") of the output, without their invoke id.
std::vector<std::string> event_lines(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (line.rfind("9999|", 0) == 0)
            out.push_back(line.substr(5));
    return out;
}

// The lines that are no events, in order.
std::vector<std::string> reply_lines(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (line.rfind("9999|", 0) != 0)
            out.push_back(line);
    return out;
}

// The events of one monitor, in order.
std::vector<std::string> events_of(const std::vector<std::string>& events, const std::string& id)
{
    std::vector<std::string> out;
    for (const std::string& e : events)
        if (e.find("<monitorCrossRefID>" + id + "</monitorCrossRefID>") != std::string::npos)
            out.push_back(e);
    return out;
}

// The callID of an event; "" when it names none.
std::string call_id_of(const std::string& event)
{
    std::smatch m;
    return std::regex_search(event, m, std::regex("<callID>([^<]*)</callID>")) ? m[1].str() : "";
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

class csta_monitors_daemon : public csta_daemon_test {
protected:
    void SetUp() override
    {
        daemon_test::SetUp();
        write_domain_rows(dir, 1, "other.test");
        write_domain_rows(dir, 2, "dom.test", {{"camp_enabled", "false"}, {"code_dnde", "*78"},
                                                {"code_dndd", "*79"}});
        write_account_rows(dir, 11, 2, "extensions", "201", {{"web_pass", "pw201"}, {"password", "sip201"}});
        write_account_rows(dir, 12, 2, "extensions", "202", {{"password", "sip202"}, {"vm_indicator", "2/5"},
                                                              {"mb_enable", "false"}});
        write_account_rows(dir, 13, 2, "extensions", "203", {{"mb_enable", "false"}});
        write_account_rows(dir, 21, 1, "extensions", "301", {{"web_pass", "pw301"}});
        write_row_file(dir, "user_alias", 30, {{"user", "12"}, {"domain", "2"}, {"name", "2020"}});
    }

    // The cell of the extension row as the daemon saved it; "" when empty.
    std::string extension_cell(int row, const std::string& column) const
    {
        std::string text = slurp_file(dir + "/extensions/" + std::to_string(row) + ".xml");
        size_t from = text.find("<" + column + ">");
        if (from == std::string::npos)
            return "";
        from += column.size() + 2;
        return text.substr(from, text.find("</" + column + ">", from) - from);
    }

    bool wait_extension_cell(int row, const std::string& column, const std::string& value) const
    {
        return wait_until([&] { return extension_cell(row, column) == value; }, 10);
    }

    // A phone of the extension of dom.test that answers only when told.
    bool start_phone(baresip_peer& phone, const std::string& user, const std::string& password)
    {
        phone.account_params = ";answermode=manual";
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
    std::future<std::string> peer = steps_in_background(
        {login_201, "send 0002 1 " + monitor_start("201@dom.test"), "send 0003 1 " + monitor_start("2020@dom.test"),
         "send 0004 1 " + monitor_start("202@DOM.TEST"), "ready " + ready,
         "frames_until 60 2 ConnectionClearedEvent"});
    ASSERT_TRUE(wait_until([&] { return access(ready.c_str(), F_OK) == 0; }, 20));
    ASSERT_TRUE(phone_201.dial("sip:202@dom.test")) << phone_201.control_text();
    ASSERT_TRUE(phone_202.wait_for("CALL_INCOMING", 20)) << phone_202.control_text() << log_text();
    ASSERT_TRUE(wait_log("State=alerting", 10)) << log_text();
    ASSERT_TRUE(phone_202.answer()) << phone_202.control_text();
    ASSERT_TRUE(phone_201.wait_for("CALL_ESTABLISHED", 20)) << phone_201.control_text() << log_text();
    ASSERT_TRUE(phone_202.hold()) << phone_202.control_text();
    ASSERT_TRUE(wait_log("State=holding", 10) || wait_log("State=onhold", 1)) << log_text();
    ASSERT_TRUE(phone_201.hangup());
    ASSERT_TRUE(phone_202.wait_for("CALL_CLOSED", 20)) << phone_202.control_text();
    std::vector<std::string> out = lines_of(peer.get());
    std::vector<std::string> replies = reply_lines(out);
    ASSERT_EQ(replies.size(), 4u) << joined(out);
    std::string id_201 = started_id(replies[1]), id_2020 = started_id(replies[2]), id_202 = started_id(replies[3]);
    ASSERT_NE(id_201, "") << replies[1];
    ASSERT_NE(id_2020, "") << replies[2];
    ASSERT_NE(id_202, "") << replies[3];
    std::vector<std::string> events = event_lines(out);
    EXPECT_TRUE(events_of(events, id_2020).empty()) << joined(events);
    std::vector<std::string> of_201 = events_of(events, id_201), of_202 = events_of(events, id_202);
    EXPECT_EQ(of_201.size() + of_202.size(), events.size()) << joined(events);
    ASSERT_FALSE(of_201.empty()) << joined(events);
    ASSERT_FALSE(of_202.empty()) << joined(events);
    // The legs' bus ids: one for each phone's leg, the same in all its events.
    std::string call_201 = call_id_of(of_201[0]), call_202 = call_id_of(of_202[0]);
    EXPECT_NE(call_201, call_202);
    EXPECT_NE(call_201, "");
    std::map<std::string, std::string> leg_201 = {{"xref", id_201}, {"call", call_201}, {"device", "201@dom.test"},
                                                  {"calling", "201@dom.test"}, {"called", "202@dom.test"}};
    std::map<std::string, std::string> leg_202 = leg_201;
    leg_202["xref"] = id_202;
    leg_202["call"] = call_202;
    leg_202["device"] = "202@dom.test";
    std::vector<std::string> expected_201, expected_202;
    for (const char* name : {"service_initiated", "originated", "delivered_connected", "established", "held",
                             "connection_cleared"})
        expected_201.push_back(csta_event_text(name, leg_201));
    for (const char* name : {"delivered_alerting", "established", "held", "connection_cleared"})
        expected_202.push_back(csta_event_text(name, leg_202));
    EXPECT_EQ(joined(of_201), joined(expected_201));
    EXPECT_EQ(joined(of_202), joined(expected_202));
    EXPECT_TRUE(wait_log("CSTA: leg=", 1)) << log_text();
}

}  // namespace csta_monitors_daemon_test
