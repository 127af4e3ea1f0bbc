// The CSTA requests inside SOAP on a started pbx, driven with curl from the
// trusted 127.0.0.1 (and with a user's cookie from the untrusted 127.0.0.2)
// and read back with xmllint, python's xml.etree, the row files, a CSTA
// monitor (tests/web/csta_peer.py) and baresip phones: the reply envelope and
// its faults, do-not-disturb and the forwarding list, click-to-dial, clearing
// and transferring calls, directed pickup, who may reach which device, and a
// mistyped domain while there are two.
//
// Rows: domain dom.test (1, also named "localhost", pickup code *87) with the
// extensions 201 (account 11), 202 (12) and 203 (13), SIP passwords sip201
// ..., web passwords pw201 ...; domain other.test (2) with its own 201 (21).
#include <gtest/gtest.h>

#include <unistd.h>

#include <future>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/apis/csta_daemon_fixture.h"
#include "tests/common/baresip_peer.h"
#include "tests/common/wait_until.h"
#include "tests/common/xmllint_output.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace soap_csta_daemon_test {

using login_daemon_test::answer;

const std::string reply_start =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/"
    "envelope/\" xmlns:csta=\"http://www.ecma-international.org/standards/ecma-323/csta/ed4\"><SOAP-ENV:Body>";
const std::string reply_end = "</SOAP-ENV:Body></SOAP-ENV:Envelope>\r\n";
const std::string far = "127.0.0.2";

std::string request_envelope(const std::string& request)
{
    return "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:csta=\"http://www.ecma-international.org/standards/ecma-323/csta/ed4\"><soap:Body>" + request +
           "</soap:Body></soap:Envelope>";
}

// "<csta:NAME><csta:a>1</csta:a>...</csta:NAME>" from name/value pairs.
std::string request(const std::string& name, const std::vector<std::pair<std::string, std::string>>& parameters)
{
    std::string inner;
    for (const auto& p : parameters)
        inner += "<csta:" + p.first + ">" + p.second + "</csta:" + p.first + ">";
    return "<csta:" + name + ">" + inner + "</csta:" + name + ">";
}

std::string fault(const std::string& error)
{
    return "<SOAP-ENV:Fault><SOAP-ENV:faultcode>Client</SOAP-ENV:faultcode><SOAP-ENV:faultstring>CSTA Error"
           "</SOAP-ENV:faultstring><SOAP-ENV:detail><csta:CSTAErrorCode xmlns:csta=\"http://www.ecma-international.org"
           "/standards/ecma-323/csta/ed4\"><csta:operation>" + error + "</csta:operation></csta:CSTAErrorCode>"
           "</SOAP-ENV:detail></SOAP-ENV:Fault>";
}

// The element inside the reply's Body; the whole body when the frame differs.
std::string inner(const std::string& body)
{
    if (body.size() < reply_start.size() + reply_end.size() || body.compare(0, reply_start.size(), reply_start) != 0 ||
        body.compare(body.size() - reply_end.size(), reply_end.size(), reply_end) != 0)
        return "unframed: " + body;
    return body.substr(reply_start.size(), body.size() - reply_start.size() - reply_end.size());
}

std::string forward_item(const std::string& type, const std::string& to, const std::string& rings = "")
{
    return "<csta:forwardListItem><csta:forwardingType>" + type + "</csta:forwardingType><csta:forwardStatus>true"
           "</csta:forwardStatus><csta:forwardDN>" + to + "</csta:forwardDN>" +
           (rings.empty() ? "" : "<csta:ringCount>" + rings + "</csta:ringCount>") + "</csta:forwardListItem>";
}

std::string forwarding_list(const std::string& items)
{
    return "<csta:GetForwardingResponse><csta:forwardingList>" + items +
           "</csta:forwardingList></csta:GetForwardingResponse>";
}

std::string dnd_reply(const std::string& on)
{
    return "<csta:GetDoNotDisturbResponse><csta:doNotDisturbOn>" + on +
           "</csta:doNotDisturbOn></csta:GetDoNotDisturbResponse>";
}

class soap_csta_daemon : public login_daemon_test::login_daemon {
protected:
    int files = 0;
    baresip_peer phone_201, phone_202, phone_203;

    void TearDown() override
    {
        for (baresip_peer* p : {&phone_201, &phone_202, &phone_203})
            p->stop();
        login_daemon::TearDown();
    }

    void start_soap(bool with_prompts = false)
    {
        write_domain_rows(dir, 1, "dom.test", {{"camp_enabled", "false"}, {"code_pickup", "*87"}});
        write_row_file(dir, "domain_alias", 3, {{"domain", "1"}, {"name", "localhost"}});
        write_domain_rows(dir, 2, "other.test");
        for (int n : {201, 202, 203})
            write_account_rows(dir, n - 190, 1, "extensions", std::to_string(n),
                               {{"web_pass", "pw" + std::to_string(n)}, {"password", "sip" + std::to_string(n)},
                                {"dnd", "false"}, {"mb_enable", "false"}, {"admin", "false"}});
        write_account_rows(dir, 21, 2, "extensions", "201", {{"dnd", "false"}});
        if (with_prompts)
            copy_audio();
        write_settings("<log_level>9</log_level><soap_trusted_ip>127.0.0.1</soap_trusted_ip>");
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
    }

    std::string body_file(const std::string& body)
    {
        std::string file = dir + "/../soap" + std::to_string(files++) + ".xml";
        write_text_file(file, body);
        return file;
    }

    // The request element in an envelope, posted to path: as text/xml to
    // "/soap", as text to the AJAX action (an XML type would make it a SOAP
    // request whatever the path).
    answer soap(const std::string& element, const std::string& session = "", const std::string& source = "127.0.0.1",
                const std::string& path = "/soap")
    {
        std::string cookie = session.empty() ? "" : "-H 'Cookie: session=" + session + "' ";
        std::string type = path == "/soap" ? "text/xml" : "text/plain";
        return curl(cookie + "-H 'Content-Type: " + type + "' --data-binary @" + body_file(request_envelope(element)) +
                    " '" + url(path) + "'", source);
    }

    // A user's session from the untrusted address.
    std::string user_session(const std::string& user)
    {
        return log_in(new_session(far), "login_account=" + user + "@dom.test&login_password=pw" + user +
                      "&login_type=user&login=1", "usr_index.htm", far);
    }

    bool wait_cell(int account, const std::string& column, const std::string& value)
    {
        return wait_until([&] { return extension_cell(account, column) == value; }, 10);
    }

    // What python's xml.etree reads as the text of the first element of that
    // local name in the body.
    std::string etree_text(const std::string& body, const std::string& name)
    {
        return command_output("/usr/bin/python3 -c 'import sys, xml.etree.ElementTree as E\n"
                              "for e in E.parse(sys.argv[1]).iter():\n"
                              "    if e.tag.endswith(\"}" + name + "\"):\n"
                              "        sys.stdout.write(e.text or \"\"); break' " + body_file(body) + " 2>&1");
    }

    // The phone of a dom.test extension, registered; manual answers it only
    // when told.
    bool start_phone(baresip_peer& phone, const std::string& user, bool manual)
    {
        phone.account_params = manual ? ";answermode=manual" : ";answermode=auto";
        return phone.start(user + "@dom.test", "sip" + user, sip_port) && phone.wait_for("REGISTER_OK", 20);
    }

    static int events(baresip_peer& phone, const std::string& type)
    {
        return phone.count("\"type\":\"" + type + "\"");
    }

    static bool wait_events(baresip_peer& phone, const std::string& type, int count, int seconds = 30)
    {
        return wait_until([&] { return events(phone, type) >= count; }, seconds);
    }

    // A CSTA client of 201 that runs the steps after its login, in the
    // background; returns once it is ready (all steps but the last, which
    // waits, have run).
    std::future<std::string> csta_client(const std::vector<std::string>& steps, const std::string& output = "")
    {
        std::string ready = dir + "/../ready" + std::to_string(files++);
        std::string text = "send 0001 1 " + csta_daemon_fixture::start_request("201", "pw201", "dom.test", "-") + "\n";
        for (const std::string& s : steps)
            text += s + "\n";
        text.insert(text.rfind('\n', text.size() - 2) + 1, "ready " + ready + "\n");
        // Ended, so that its monitors do not outlive it for the session's cleanup delay.
        text += "send 0009 1 <StopApplicationSession><sessionID>{session}</sessionID></StopApplicationSession>\n";
        std::string command = "python3 " + std::string(PBX_SOURCE_DIR) + "/tests/web/csta_peer.py " +
                              std::to_string(http_port) + " steps < '" + body_file(text) + "'" +
                              (output.empty() ? "" : " > '" + output + "'");
        std::future<std::string> out = std::async(std::launch::async, [command] { return command_output(command); });
        EXPECT_TRUE(wait_until([&] { return access(ready.c_str(), F_OK) == 0; }, 20));
        return out;
    }

    static std::string monitor_start(const std::string& device)
    {
        return csta_daemon_fixture::element("MonitorStart", "<monitorObject><deviceObject>" + device +
                                            "</deviceObject></monitorObject>");
    }

    // 202 calls 201, whose phone answers; the bus names of 201's and 202's
    // legs as the monitors of the client writing to watched report them,
    // empty when the call did not come up. The events of each call add two
    // established connections to the file (calls counts them).
    void call_202_to_201(const std::string& watched, int calls, std::string& leg_201, std::string& leg_202)
    {
        int before = events(phone_201, "CALL_ESTABLISHED");
        EXPECT_TRUE(phone_202.dial("sip:201@dom.test")) << phone_202.control_text();
        EXPECT_TRUE(wait_events(phone_201, "CALL_ESTABLISHED", before + 1)) << phone_201.control_text() << log_text();
        std::string text;
        EXPECT_TRUE(wait_until([&] {
            text = slurp_file(watched);
            return count_of(text, "<establishedConnection>") >= 2 * calls;
        }, 20)) << text;
        leg_201 = established_leg(text, "201@dom.test");
        leg_202 = established_leg(text, "202@dom.test");
        EXPECT_NE(leg_201, "") << text << log_text();
        EXPECT_NE(leg_202, "") << text;
    }

    static int count_of(const std::string& text, const std::string& part)
    {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            n++;
        return n;
    }

    // The callID (the leg's bus name) of the device's last established connection.
    static std::string established_leg(const std::string& events, const std::string& device)
    {
        std::string found;
        std::regex leg("<establishedConnection><callID>([^<]*)</callID><deviceID>" + device + "</deviceID>");
        for (std::sregex_iterator it(events.begin(), events.end(), leg), end; it != end; ++it)
            found = (*it)[1].str();
        return found;
    }
};

TEST_F(soap_csta_daemon, feature_requests_answer_csta_envelopes_and_faults)
{
    start_soap();
    answer get = soap(request("GetDoNotDisturb", {{"device", "201"}}));
    EXPECT_EQ(get.status(), "HTTP/1.1 200 Ok") << get.text;
    EXPECT_EQ(get.header("Content-Type"), "application/xml");
    EXPECT_EQ(get.body(), reply_start + dnd_reply("false") + reply_end);
    EXPECT_EQ(xmllint_output(dir + "/..", get.body(), "--noout"), "exit=0");

    // A monitor of 201 hears the change made through SOAP.
    std::future<std::string> monitor = csta_client({"send 0002 1 " + monitor_start("201@dom.test"),
                                                    "frames_until 30 1 DoNotDisturbEvent"});
    answer set = soap(request("SetDoNotDisturb", {{"device", "201@dom.test"}, {"doNotDisturbOn", "true"}}));
    EXPECT_EQ(set.status(), "HTTP/1.1 200 Ok") << set.text;
    EXPECT_EQ(inner(set.body()), "<csta:SetDoNotDisturbResponse></csta:SetDoNotDisturbResponse>");
    EXPECT_EQ(inner(soap(request("GetDoNotDisturb", {{"device", "201"}})).body()), dnd_reply("true"));
    std::string heard = monitor.get();
    EXPECT_NE(heard.find("DoNotDisturbEvent"), std::string::npos) << heard;
    EXPECT_NE(heard.find("<doNotDisturbOn>true</doNotDisturbOn>"), std::string::npos) << heard;

    // The forwarding list, step by step.
    auto set_forwarding = [&](const std::string& type, const std::string& on, const std::string& to,
                              const std::string& rings) {
        return soap(request("SetForwarding", {{"device", "202"}, {"forwardingType", type}, {"activateForward", on},
                                              {"forwardDN", to}, {"ringCount", rings}}));
    };
    auto list_of_202 = [&] { return inner(soap(request("GetForwarding", {{"device", "202@dom.test"}})).body()); };
    EXPECT_EQ(list_of_202(), forwarding_list("<csta:forwardListItem><csta:forwardStatus>false</csta:forwardStatus>"
                                             "</csta:forwardListItem>"));
    answer no_answer = set_forwarding("forwardNoAns", "true", "300", "4");
    EXPECT_EQ(no_answer.status(), "HTTP/1.1 200 Ok") << no_answer.text;
    EXPECT_EQ(inner(no_answer.body()), "<csta:SetForwardingResponse></csta:SetForwardingResponse>");
    EXPECT_TRUE(wait_cell(12, "cfn_timeout", "24")) << extension_cell(12, "cfn_timeout");
    EXPECT_EQ(extension_cell(12, "cfn"), "300");
    EXPECT_EQ(list_of_202(), forwarding_list(forward_item("forwardNoAns", "300", "5")));
    set_forwarding("forwardBusy", "true", "400", "");
    EXPECT_EQ(list_of_202(), forwarding_list(forward_item("forwardBusy", "400") +
                                             forward_item("forwardNoAns", "300", "5")));
    // Letter case counts in the type: nothing is stored.
    answer wrong = set_forwarding("forwardbusy", "true", "999", "");
    EXPECT_EQ(wrong.status(), "HTTP/1.1 500 invalidForwardingType") << wrong.text;
    EXPECT_EQ(wrong.body(), reply_start + fault("invalidForwardingType") + reply_end);
    EXPECT_EQ(xmllint_output(dir + "/..", wrong.body(), "--noout"), "exit=0");
    EXPECT_EQ(extension_cell(12, "cfb"), "400");
    // A destination with markup comes back escaped and reads back unchanged.
    set_forwarding("forwardImmediate", "true", "&lt;x&gt;&amp;&quot;", "");
    answer listed = soap(request("GetForwarding", {{"device", "202"}}));
    EXPECT_EQ(inner(listed.body()), forwarding_list(forward_item("forwardImmediate", "&lt;x&gt;&amp;&quot;")));
    EXPECT_EQ(etree_text(listed.body(), "forwardDN"), "<x>&\"");
    EXPECT_EQ(xmllint_output(dir + "/..", listed.body(), "--noout"), "exit=0");
    // A redirection wins over forwarding everything.
    soap("<DBSet><Table>extensions</Table><Index>12</Index><Column><Name>cfr</Name><Value>250</Value></Column>"
         "</DBSet>");
    EXPECT_EQ(list_of_202(), forwarding_list(forward_item("forwardImmediate", "250")));

    struct fault_case {
        std::string why;
        std::string element;
        std::string status;
        std::string error;
    } faults[] = {
        {"unknown device", request("GetForwarding", {{"device", "999"}}), "500 invalidDeviceID", "invalidDeviceID"},
        {"unknown device set", request("SetDoNotDisturb", {{"device", "999@dom.test"}, {"doNotDisturbOn", "true"}}),
         "500 invalidDeviceID", "invalidDeviceID"},
        {"empty called number", request("MakeCall", {{"callingDevice", "201"}, {"calledDirectoryNumber", ""}}),
         "500 Internal Server Error", "invalidCalledDeviceID"},
        {"empty called number, calling with a domain",
         request("MakeCall", {{"callingDevice", "201@dom.test"}, {"calledDirectoryNumber", ""}}),
         "500 Internal Server Error", "invalidCalledDeviceID"},
        {"unknown calling device", request("MakeCall", {{"callingDevice", "299"}, {"calledDirectoryNumber", "202"}}),
         "500 Internal Server Error", "invalidCalledDeviceID"},
        {"no phone to ring", request("MakeCall", {{"callingDevice", "201@dom.test"}, {"calledDirectoryNumber", "202"}}),
         "500 Internal Server Error", "invalidDeviceState"},
        {"pickup from a device without domain", request("DirectedPickup", {{"requestingDevice", "201"},
                                                                          {"ringingUser", "203"}}),
         "500 Internal Server Error", "invalidCalledDeviceID"},
        {"a mistyped domain changes nothing", request("SetDoNotDisturb", {{"device", "201@typo.test"},
                                                                         {"doNotDisturbOn", "false"}}),
         "500 invalidDeviceID", "invalidDeviceID"},
        {"nor calls", request("MakeCall", {{"callingDevice", "201@typo.test"}, {"calledDirectoryNumber", "202"}}),
         "500 Internal Server Error", "invalidDeviceID"},
        {"nor transfers", request("TransferCall", {{"callID", "1"}, {"deviceID", "201@typo.test"},
                                                  {"transferredTo", "202"}}),
         "500 Internal Server Error", "invalidDeviceID"},
        {"a connection element", request("ClearCall", {{"callToBeCleared", "<csta:callID>1</csta:callID><csta:deviceID>"
                                                                           "201</csta:deviceID>"}}),
         "500 Internal Server Error", "invalidConnectionIdentifier"},
        {"no callID: not a leg still unnamed", request("ClearCall", {{"callToBeCleared", ""}}),
         "500 Internal Server Error", "invalidConnectionIdentifier"},
        {"a device ending in @", request("TransferCall", {{"callID", "1"}, {"deviceID", "201"}, {"domain", ""},
                                                         {"transferredTo", "202"}}),
         "500 Internal Server Error", "invalidCallID"},
    };
    for (const fault_case& c : faults) {
        answer a = soap(c.element);
        EXPECT_EQ(a.status(), "HTTP/1.1 " + c.status) << c.why << "\n" << a.text;
        EXPECT_EQ(inner(a.body()), fault(c.error)) << c.why;
    }
    EXPECT_EQ(extension_cell(11, "dnd"), "true");
    EXPECT_EQ(extension_cell(21, "dnd"), "false");
    // Reading still finds the default domain's extension.
    EXPECT_EQ(inner(soap(request("GetDoNotDisturb", {{"device", "201@typo.test"}})).body()), dnd_reply("true"));
}

// A user's cookie from an untrusted address reaches the own extension only;
// the console's route runs the same requests with its session.
TEST_F(soap_csta_daemon, users_reach_their_own_extension_only)
{
    start_soap();
    std::string session = user_session("201");
    struct access_case {
        std::string why;
        std::string element;
        std::string status;
        std::string reply;
    } cases[] = {
        {"own get", request("GetDoNotDisturb", {{"device", "201"}}), "200 Ok", dnd_reply("false")},
        {"own set", request("SetDoNotDisturb", {{"device", "201@dom.test"}, {"doNotDisturbOn", "true"}}), "200 Ok",
         "<csta:SetDoNotDisturbResponse></csta:SetDoNotDisturbResponse>"},
        {"other's get", request("GetDoNotDisturb", {{"device", "202"}}), "500 invalidDeviceID",
         fault("invalidDeviceID")},
        {"other's set", request("SetForwarding", {{"device", "202@dom.test"}, {"forwardingType", "forwardImmediate"},
                                                  {"activateForward", "true"}, {"forwardDN", "201"}}),
         "500 invalidDeviceID", fault("invalidDeviceID")},
        {"a call from the other", request("MakeCall", {{"callingDevice", "202@dom.test"},
                                                       {"calledDirectoryNumber", "203"}}),
         "500 Internal Server Error", fault("invalidCalledDeviceID")},
        // Passed the check: only the missing phone stops it.
        {"a call from the own", request("MakeCall", {{"callingDevice", "201@dom.test"},
                                                     {"calledDirectoryNumber", "203"}}),
         "500 Internal Server Error", fault("invalidDeviceState")},
    };
    for (const access_case& c : cases) {
        answer a = soap(c.element, session, far);
        EXPECT_EQ(a.status(), "HTTP/1.1 " + c.status) << c.why << "\n" << a.text;
        EXPECT_EQ(inner(a.body()), c.reply) << c.why;
    }
    EXPECT_EQ(extension_cell(11, "dnd"), "true");
    EXPECT_EQ(extension_cell(12, "cfa"), "");
    EXPECT_TRUE(wait_log("SOAP: Request MakeCall refused for access level 2", 5)) << log_text();
    EXPECT_TRUE(wait_log("SOAP: Request GetDoNotDisturb refused for access level 2", 5));

    answer routed = soap(request("MakeCall", {{"callingDevice", "202@dom.test"}, {"calledDirectoryNumber", "203"}}),
                         session, far, "/ajax.htm?action=csta&cmd=MakeCall");
    EXPECT_EQ(routed.status(), "HTTP/1.1 500 Internal Server Error") << routed.text;
    EXPECT_EQ(inner(routed.body()), fault("invalidCalledDeviceID"));
    answer own = soap(request("MakeCall", {{"callingDevice", "201@dom.test"}, {"calledDirectoryNumber", "203"}}),
                      session, far, "/ajax.htm?action=csta&cmd=MakeCall");
    EXPECT_EQ(inner(own.body()), fault("invalidDeviceState")) << own.text;
}

// 201's phone answers by itself, 202's too, 203's only when told.
TEST_F(soap_csta_daemon, calls_are_made_cleared_transferred_and_picked_up)
{
    start_soap(true);
    ASSERT_TRUE(start_phone(phone_201, "201", false)) << phone_201.output() << log_text();
    ASSERT_TRUE(start_phone(phone_202, "202", false)) << phone_202.output() << log_text();
    ASSERT_TRUE(start_phone(phone_203, "203", true)) << phone_203.output() << log_text();

    // Click-to-dial: 201 rings, hears the offer, presses 1, then 202 rings.
    answer made = soap(request("MakeCall", {{"callingDevice", "201@dom.test"}, {"calledDirectoryNumber", "202"}}));
    EXPECT_EQ(made.status(), "HTTP/1.1 200 Ok") << made.text << log_text();
    std::string made_inner = inner(made.body());
    EXPECT_TRUE(std::regex_match(made_inner, std::regex(
        "<csta:MakeCallResponse><csta:callingDevice><csta:callID>[0-9]*</csta:callID><csta:deviceID>201@dom.test"
        "</csta:deviceID></csta:callingDevice></csta:MakeCallResponse>"))) << made_inner;
    EXPECT_EQ(xmllint_output(dir + "/..", made.body(), "--noout"), "exit=0");
    ASSERT_TRUE(wait_events(phone_201, "CALL_ESTABLISHED", 1)) << phone_201.control_text() << log_text();
    EXPECT_EQ(events(phone_202, "CALL_INCOMING"), 0);
    ASSERT_TRUE(wait_log("aa_clickdial", 20)) << log_text();
    ASSERT_TRUE(phone_201.send_key("1"));
    ASSERT_TRUE(wait_events(phone_202, "CALL_ESTABLISHED", 1)) << phone_202.control_text() << log_text();
    // The called number carries the calling device's domain.
    EXPECT_NE(phone_202.output().find("202%40dom.test@dom.test"), std::string::npos);
    ASSERT_TRUE(phone_201.hangup());
    ASSERT_TRUE(wait_events(phone_202, "CALL_CLOSED", 1)) << phone_202.control_text() << log_text();

    // Without a prompt 202 is called as soon as 201 answers.
    answer direct = soap(request("MakeCall", {{"callingDevice", "201@dom.test"}, {"calledDirectoryNumber", "202"},
                                              {"autoOriginate", "DoNotPrompt"}}));
    EXPECT_EQ(direct.status(), "HTTP/1.1 200 Ok") << direct.text << log_text();
    ASSERT_TRUE(wait_events(phone_202, "CALL_ESTABLISHED", 2)) << phone_202.control_text() << log_text();
    EXPECT_EQ(events(phone_201, "CALL_ESTABLISHED"), 2) << phone_201.control_text();
    ASSERT_TRUE(phone_202.hangup());
    ASSERT_TRUE(wait_events(phone_201, "CALL_CLOSED", 2)) << phone_201.control_text() << log_text();

    // Clearing 202's leg ends the call on both phones. One client monitors
    // 201 and 202 for both calls: a device's events go to its first monitor.
    std::string watched = dir + "/../watched.txt";
    std::future<std::string> watching = csta_client({"send 0002 1 " + monitor_start("201@dom.test"),
                                                     "send 0003 1 " + monitor_start("202@dom.test"),
                                                     "collect 120 4 EstablishedEvent"}, watched);
    std::string leg_201, leg_202;
    call_202_to_201(watched, 1, leg_201, leg_202);
    ASSERT_FALSE(leg_202.empty());
    answer cleared = soap(request("ClearCall", {{"callToBeCleared", leg_202}}));
    EXPECT_EQ(cleared.status(), "HTTP/1.1 200 Ok") << cleared.text;
    EXPECT_EQ(inner(cleared.body()), "<csta:ClearCallResponse></csta:ClearCallResponse>");
    EXPECT_TRUE(wait_events(phone_202, "CALL_CLOSED", 3)) << phone_202.control_text() << log_text();
    EXPECT_TRUE(wait_events(phone_201, "CALL_CLOSED", 3)) << phone_201.control_text();

    // 201's call with 202 goes to 203: 202 stays and talks to 203.
    call_202_to_201(watched, 2, leg_201, leg_202);
    watching.get();
    ASSERT_FALSE(leg_201.empty());
    answer moved = soap(request("TransferCall", {{"callID", leg_201}, {"deviceID", "201"}, {"domain", "dom.test"},
                                                 {"transferredTo", "203"}}));
    EXPECT_EQ(moved.status(), "HTTP/1.1 200 Ok") << moved.text << log_text();
    EXPECT_EQ(inner(moved.body()), "<csta:TransferCallResponse><csta:transferredCall>" + leg_202 +
                                   "</csta:transferredCall></csta:TransferCallResponse>");
    EXPECT_TRUE(wait_events(phone_201, "CALL_CLOSED", 4)) << phone_201.control_text();
    ASSERT_TRUE(wait_events(phone_203, "CALL_INCOMING", 1)) << phone_203.control_text() << log_text();
    ASSERT_TRUE(phone_203.answer());
    ASSERT_TRUE(wait_events(phone_203, "CALL_ESTABLISHED", 1)) << phone_203.control_text() << log_text();
    EXPECT_EQ(events(phone_202, "CALL_CLOSED"), 3) << phone_202.control_text();
    // 201's user may not clear the call it has left.
    std::string session = user_session("201");
    answer foreign = soap(request("ClearCall", {{"callToBeCleared", leg_202}}), session, far,
                          "/ajax.htm?action=csta&cmd=ClearCall");
    EXPECT_EQ(inner(foreign.body()), fault("invalidConnectionIdentifier")) << foreign.text;
    EXPECT_TRUE(wait_log("SOAP: Request ClearCall refused for access level 2", 5));
    ASSERT_TRUE(phone_202.hangup());
    ASSERT_TRUE(wait_events(phone_203, "CALL_CLOSED", 1)) << phone_203.control_text() << log_text();

    // A user's own call through the console's route, with the session's
    // domain for its bare number.
    answer routed = soap(request("MakeCall", {{"callingDevice", "201"}, {"calledDirectoryNumber", "202"},
                                              {"autoOriginate", "doNotPrompt"}}),
                         session, far, "/ajax.htm?action=csta&cmd=MakeCall");
    EXPECT_EQ(routed.status(), "HTTP/1.1 200 Ok") << routed.text << log_text();
    EXPECT_NE(inner(routed.body()).find("<csta:deviceID>201@dom.test</csta:deviceID>"), std::string::npos)
        << routed.body();
    ASSERT_TRUE(wait_events(phone_202, "CALL_ESTABLISHED", 5)) << phone_202.control_text() << log_text();
    ASSERT_TRUE(phone_202.hangup());
    ASSERT_TRUE(wait_events(phone_201, "CALL_CLOSED", 5)) << phone_201.control_text() << log_text();

    // 202 calls 203, which rings; 201 picks the call up.
    ASSERT_TRUE(phone_202.dial("sip:203@dom.test")) << phone_202.control_text();
    ASSERT_TRUE(wait_events(phone_203, "CALL_INCOMING", 2)) << phone_203.control_text() << log_text();
    // A call is picked up only once it has rung for a second: this pause
    // is the lower bound the pickup sets, not a guess at a duration.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    answer picked = soap(request("DirectedPickup", {{"callToBePickedUp", "x"}, {"requestingDevice", "201@dom.test"},
                                                    {"ringingUser", "203"}}));
    EXPECT_EQ(picked.status(), "HTTP/1.1 200 Ok") << picked.text;
    EXPECT_EQ(inner(picked.body()), "<csta:DirectedPickupCallResponse></csta:DirectedPickupCallResponse>");
    ASSERT_TRUE(wait_events(phone_202, "CALL_ESTABLISHED", 6)) << phone_202.control_text() << log_text();
    EXPECT_TRUE(wait_events(phone_201, "CALL_ESTABLISHED", 6)) << phone_201.control_text();
    EXPECT_TRUE(wait_events(phone_203, "CALL_CLOSED", 2)) << phone_203.control_text();
    EXPECT_EQ(events(phone_203, "CALL_ESTABLISHED"), 1);
    // 201's phone was rung for the pickup code and the ringing user.
    EXPECT_NE(phone_201.output().find("*87203@dom.test"), std::string::npos) << phone_201.output();
}

}  // namespace soap_csta_daemon_test
