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

    // The bus names (`id`) of the live legs of the account, from the
    // database requests.
    std::vector<std::string> leg_ids(int account)
    {
        std::vector<std::string> ids;
        answer rows = soap("<DBSearch><Table>legs</Table><Column><Name>ext</Name><Value>" + std::to_string(account) +
                           "</Value></Column></DBSearch>");
        std::string text = rows.body();
        std::regex index("<Index>([0-9]+)</Index>");
        for (std::sregex_iterator it(text.begin(), text.end(), index), end; it != end; ++it) {
            std::string got = soap("<DBGet><Table>legs</Table><Index>" + (*it)[1].str() + "</Index><Column><Name>id"
                                   "</Name></Column></DBGet>").body();
            std::smatch m;
            if (std::regex_search(got, m, std::regex("<Value>([^<]*)</Value>")) && !m[1].str().empty())
                ids.push_back(m[1].str());
        }
        return ids;
    }

    std::string one_leg(int account)
    {
        std::string id;
        wait_until([&] {
            std::vector<std::string> ids = leg_ids(account);
            id = ids.size() == 1 ? ids[0] : "";
            return !id.empty();
        }, 20);
        return id;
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
    std::string ready = dir + "/../monitor-ready";
    std::vector<std::string> steps = {
        "send 0001 1 " + csta_daemon_fixture::start_request("201", "pw201", "dom.test", "-"),
        "send 0002 1 " + csta_daemon_fixture::element("MonitorStart", "<monitorObject><deviceObject>201@dom.test"
                                                      "</deviceObject></monitorObject>"),
        "ready " + ready, "frames_until 30 1 DoNotDisturbEvent"};
    std::string steps_text;
    for (const std::string& s : steps)
        steps_text += s + "\n";
    std::string steps_file = body_file(steps_text);
    std::string peer_command = "python3 " + std::string(PBX_SOURCE_DIR) + "/tests/web/csta_peer.py " +
                               std::to_string(http_port) + " steps < '" + steps_file + "'";
    std::future<std::string> monitor = std::async(std::launch::async, [&] { return command_output(peer_command); });
    ASSERT_TRUE(wait_until([&] { return access(ready.c_str(), F_OK) == 0; }, 20));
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
TEST_F(soap_csta_daemon, makecall_and_directed_pickup_ring_the_phones)
{
    start_soap(true);
    ASSERT_TRUE(start_phone(phone_201, "201", false)) << phone_201.output() << log_text();
    ASSERT_TRUE(start_phone(phone_202, "202", false)) << phone_202.output() << log_text();
    ASSERT_TRUE(start_phone(phone_203, "203", true)) << phone_203.output() << log_text();

    // Click-to-dial: 201 rings, hears the offer, presses 1, then 202 rings.
    answer made = soap(request("MakeCall", {{"callingDevice", "201@dom.test"}, {"calledDirectoryNumber", "202"}}));
    EXPECT_EQ(made.status(), "HTTP/1.1 200 Ok") << made.text << log_text();
    std::smatch m;
    std::string made_inner = inner(made.body());
    EXPECT_TRUE(std::regex_match(made_inner, m, std::regex(
        "<csta:MakeCallResponse><csta:callingDevice><csta:callID>[0-9]*</csta:callID><csta:deviceID>201@dom.test"
        "</csta:deviceID></csta:callingDevice></csta:MakeCallResponse>"))) << made_inner;
    EXPECT_EQ(xmllint_output(dir + "/..", made.body(), "--noout"), "exit=0");
    ASSERT_TRUE(wait_events(phone_201, "CALL_ESTABLISHED", 1)) << phone_201.control_text() << log_text();
    EXPECT_EQ(events(phone_202, "CALL_INCOMING"), 0);
    ASSERT_TRUE(wait_log("aa_clickdial", 20)) << log_text();
    ASSERT_TRUE(phone_201.send_key("1"));
    ASSERT_TRUE(wait_events(phone_202, "CALL_ESTABLISHED", 1)) << phone_202.control_text() << log_text();
    EXPECT_NE(phone_202.output().find("202@dom.test"), std::string::npos);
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

    // 202 calls 203, which rings; 201 picks the call up.
    ASSERT_TRUE(phone_202.dial("sip:203@dom.test")) << phone_202.control_text();
    ASSERT_TRUE(wait_events(phone_203, "CALL_INCOMING", 1)) << phone_203.control_text() << log_text();
    // A call is picked up only once it has rung for a second: this pause
    // is the lower bound the pickup sets, not a guess at a duration.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    answer picked = soap(request("DirectedPickup", {{"callToBePickedUp", "x"}, {"requestingDevice", "201@dom.test"},
                                                    {"ringingUser", "203"}}));
    EXPECT_EQ(picked.status(), "HTTP/1.1 200 Ok") << picked.text;
    EXPECT_EQ(inner(picked.body()), "<csta:DirectedPickupCallResponse></csta:DirectedPickupCallResponse>");
    ASSERT_TRUE(wait_events(phone_202, "CALL_ESTABLISHED", 3)) << phone_202.control_text() << log_text();
    EXPECT_TRUE(wait_events(phone_201, "CALL_ESTABLISHED", 3)) << phone_201.control_text();
    EXPECT_TRUE(wait_events(phone_203, "CALL_CLOSED", 1)) << phone_203.control_text();
    EXPECT_EQ(events(phone_203, "CALL_ESTABLISHED"), 0);
    // 201's phone was rung for the pickup code and the ringing user.
    EXPECT_NE(phone_201.output().find("*87203@dom.test"), std::string::npos) << phone_201.output();
}

}  // namespace soap_csta_daemon_test
