// CSTA on a started pbx, seen from outside with the python client of
// tests/web/csta_peer.py over the HTTP port (and the HTTPS port through TLS
// 1.3): application sessions and their durations, logins and the block list,
// what a connection without session may ask, the fixed capability bodies,
// the device directory and the logical-device information, and hostile
// input that must not disturb the sessions of others.
//
// Rows: domain 1 "other.test" with extension 301; domain 2 "dom.test" with
// extensions 201 (web password pw201, SIP password sip201), 202 (no web
// password), 1000, 200 and 30. soap_trusted_ip is 127.0.0.3 only.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "tests/apis/csta_daemon_fixture.h"
#include "tests/common/baresip_peer.h"

namespace csta_sessions_daemon_test {

using namespace csta_daemon_fixture;

// Builds the login most tests open with: extension 201 with its web password pw201, not its SIP
// password. The default "-" stands for a request without a duration, which the daemon answers with
// 180.
std::string login_201(const std::string& duration = "-")
{
    return start_request("201", "pw201", "dom.test", duration);
}

// Describes a whole answer line, so it is used with regex_match and fits only a login sent under
// invoke id 0001. Group 1 is the granted duration, which callers compare with what they expect.
// The session id differs from run to run and is therefore only checked for its form, 20 digits or
// lower-case letters.
const std::regex started_line("0001\\|<\\?xml version=\"1.0\" encoding=\"UTF-8\"\\?><StartApplicationSessionPosResponse "
                              "xmlns=\"http://www.ecma-international.org/standards/ecma-354/appl_session\" "
                              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><sessionID>[0-9a-z]{20}"
                              "</sessionID><actualProtocolVersion>http://www.ecma-international.org/standards/"
                              "ecma-323/csta/ed4</actualProtocolVersion><actualSessionDuration>([0-9]+)"
                              "</actualSessionDuration></StartApplicationSessionPosResponse>");

// Gives the tests two domains. SetUp only writes the rows; each test calls start_csta itself, so
// it can pass its own configuration and the daemon finds the rows when it starts.
class csta_sessions_daemon : public csta_daemon_test {
protected:
    // The directory tests lean on these rows. 1000, 200, 201, 202 and 30 sort differently as bytes
    // than as numbers, 202 has no web_pass so that a login for it must fail, and 301 sits in
    // domain 1 to show that domains stay apart. Adding an extension to dom.test changes the list
    // that the device directory test expects.
    void write_rows()
    {
        write_domain_rows(dir, 1, "other.test");
        write_domain_rows(dir, 2, "dom.test");
        write_account_rows(dir, 11, 2, "extensions", "201", {{"web_pass", "pw201"}, {"password", "sip201"}});
        write_account_rows(dir, 12, 2, "extensions", "202", {{"password", "sip202"}});
        write_account_rows(dir, 13, 2, "extensions", "1000");
        write_account_rows(dir, 14, 2, "extensions", "200");
        write_account_rows(dir, 15, 2, "extensions", "30");
        write_account_rows(dir, 21, 1, "extensions", "301", {{"web_pass", "pw301"}});
    }

    void SetUp() override
    {
        // Calls daemon_test directly, and before the rows are written. No daemon runs yet at this
        // point.
        daemon_test::SetUp();
        write_rows();
    }
};

// Sends the whole table through one connection and compares the answers by position, so a refused
// login must leave the connection usable for the next one.
TEST_F(csta_sessions_daemon, a_login_starts_a_session_for_its_duration_and_a_refused_one_answers_busy)
{
    // Every refusal counts against 127.0.0.1: not enough of them here to list it.
    start_csta("<blacklist_attempts>100</blacklist_attempts>");
    // The duration cases pin down the limit: a request for 100000 is granted 180, as is one that
    // names none, while 60 and 30 are granted as asked. The upper-case case shows that element
    // names are matched without regard to case, and "PW201" that passwords are not. The six
    // refusals all get the same answer, so a client can't tell an unknown user from a wrong
    // password.
    struct login_case {
        const char* name;
        std::string request;
        const char* duration;   // "" for a refusal
    } cases[] = {
        {"no duration", login_201(), "180"},
        {"above the limit", login_201("100000"), "180"},
        {"below it", login_201("60"), "60"},
        {"upper-case element names", "<STARTAPPLICATIONSESSION><applicationinfo><APPLICATIONSPECIFICINFO>"
         "<sessionlogininfo><USERNAME>201</USERNAME><Password>pw201</Password><DOMAIN>dom.test</DOMAIN>"
         "</sessionlogininfo></APPLICATIONSPECIFICINFO></applicationinfo><REQUESTEDSESSIONDURATION>30"
         "</REQUESTEDSESSIONDURATION></STARTAPPLICATIONSESSION>", "30"},
        {"wrong password", start_request("201", "pw2010", "dom.test", "-"), ""},
        {"password in another case", start_request("201", "PW201", "dom.test", "-"), ""},
        {"empty password", start_request("201", "", "dom.test", "-"), ""},
        {"no web password stored", start_request("202", "", "dom.test", "-"), ""},
        {"another domain's account", start_request("301", "pw301", "dom.test", "-"), ""},
        {"unknown user", start_request("999", "pw201", "dom.test", "-"), ""},
    };
    // All on one connection, one answer each.
    std::vector<std::string> lines;
    // A "send" step takes the invoke id, the number of answers to wait for and the XML. All cases
    // use 0001 because started_line and the refusal line both contain that id.
    for (const login_case& c : cases)
        lines.push_back("send 0001 1 " + c.request);
    std::vector<std::string> out = lines_of(steps(lines));
    // Must stop the test on a mismatch: the loop below indexes cases by the position of the
    // answer, and one missing line would shift every later comparison.
    ASSERT_EQ(out.size(), sizeof cases / sizeof cases[0]);
    for (size_t i = 0; i < out.size(); i++) {
        const login_case& c = cases[i];
        // An empty duration marks a refusal, so the first character decides which kind of answer
        // is expected.
        if (*c.duration) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(out[i], m, started_line)) << c.name << "\n" << out[i];
            EXPECT_EQ(m[1].str(), c.duration) << c.name;
        } else {
            EXPECT_EQ(out[i], error_line("0001", "serverResourcesBusy")) << c.name;
        }
    }
    // These texts are matched literally, spelling included. The second one shows that the log
    // carries the requested duration, 100000, and not the 180 that was granted.
    EXPECT_TRUE(wait_log("CSTA: StartApplicaitonSession Request failed for 201@dom.test, App id=crm, invoke id=0001, "
                         "timeout=", 5)) << log_text();
    EXPECT_TRUE(wait_log("CSTA: StartApplicaitonSession Request from 201@dom.test, App id=crm, invoke id=0001, "
                         "timeout=100000", 5));
    // Read only after both waits, so that the login lines are already in the text. Otherwise the
    // search for passwords could pass on a log that has not been written yet.
    std::string log = log_text();
    for (const char* secret : {"pw201", "pw2010", "PW201", "pw301"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in the log";
}

// Four refused logins from one address list it; a query served in between
// does not count as a good access, only a successful login does.
TEST_F(csta_sessions_daemon, refused_logins_put_the_address_on_the_block_list)
{
    // Started without a blacklist_attempts setting, so the limit in force is the one the cases
    // count against: the fourth refusal lists the address.
    start_csta();
    // Each kind of request has its own invoke id, so the refusals can be counted by comparing
    // whole lines with the 0002 answer.
    std::string wrong = "send 0002 1 " + start_request("201", "guess", "dom.test", "-");
    std::string caps = "send 0003 1 " + element("GetSwitchingFunctionCaps");
    std::string right = "send 0004 1 " + login_201();
    struct guess_case {
        const char* address;
        std::vector<std::string> lines;
        bool listed;
    } cases[] = {
        // Listed meanwhile: the same connection is closed before its next request is answered.
        {"127.0.0.2", {wrong, wrong, wrong, wrong, "send 0006 1 " + element("GetSwitchingFunctionCaps"), "closed"},
         true},
        {"127.0.0.4", {wrong, wrong, wrong, caps, wrong}, true},
        {"127.0.0.5", {wrong, wrong, wrong, right, wrong, wrong, wrong}, false},
    };
    for (const guess_case& c : cases) {
        std::string out = steps(c.lines, std::string("--from ") + c.address);
        int refusals = 0;
        // Adds one for each line that equals the refusal exactly; answers to the query and to the
        // good login add nothing.
        for (const std::string& line : lines_of(out))
            refusals += line == error_line("0002", "serverResourcesBusy");
        // The refusal that lists the address is itself still answered. The expected counts are
        // therefore simply the number of wrong logins sent: 4, 4 and 6.
        EXPECT_EQ(refusals, (int)std::count(c.lines.begin(), c.lines.end(), wrong)) << c.address << "\n" << out;
        // Only the first case ends with "closed". There the connection that earned the listing has
        // to be dropped without an answer to 0006, so the block also reaches connections that are
        // already open.
        if (c.lines.back() == "closed") {
            EXPECT_EQ(out.find("0006|"), std::string::npos) << out;
            EXPECT_NE(out.find("\nclosed\n"), std::string::npos) << out;
        }
        std::string listed = std::string("The IP address ") + c.address + " has been blacklisted";
        if (c.listed) {
            // Waited for before the next connection is tried, so that connection can't arrive
            // ahead of the listing and be served.
            EXPECT_TRUE(wait_log(listed, 10)) << c.address << log_text();
            // The next connection is closed at once, unanswered.
            EXPECT_EQ(steps({"send 0005 1 " + element("GetSwitchingFunctionCaps"), "closed"},
                            std::string("--from ") + c.address), "closed\n") << c.address;
            EXPECT_TRUE(wait_log(std::string("Rejecting blacklisted IP address ") + c.address, 10)) << c.address;
        } else {
            // Needs no wait: the client has finished, and all its refusals were answered before
            // this point.
            EXPECT_EQ(log_text().find(listed), std::string::npos) << c.address;
        }
    }
    // Others are still served.
    EXPECT_NE(steps({caps}).find("GetSwitchingFunctionCapsResponse"), std::string::npos);
}

TEST_F(csta_sessions_daemon, a_session_expires_after_its_duration_and_stop_ends_it)
{
    start_csta();
    // A template with two gaps: reset_for fills "%" here, while "{session}" is left for the
    // client, which knows the id only once its login has been answered.
    std::string reset = "<ResetApplicationSessionTimer xmlns=\"" + session_ns + "\"><sessionID>{session}</sessionID>"
                        "<requestedSessionDuration>%</requestedSessionDuration></ResetApplicationSessionTimer>";
    // Works on a copy, since replace changes the string in place and the template is used several
    // times. The lambda returns by value, so the result does not refer to the local string.
    auto reset_for = [&](const std::string& seconds) {
        std::string r = reset;
        return r.replace(r.find('%'), 1, seconds);
    };
    std::string reset_ok_60 = "0003|" + declaration + "<ResetApplicationSessionTimerPosResponse xmlns=\"" +
                              session_ns + "\" xmlns:xsi=\"" + xsi + "\"><actualSessionDuration>60"
                              "</actualSessionDuration></ResetApplicationSessionTimerPosResponse>";
    // Two seconds: the connection's session serves a query for about that
    // long, then no more, and a reset no longer finds it.
    std::string query = "until 0005 invalidSessionID " +
                        element("GetLogicalDeviceInformation", "<device>201@dom.test</device>");
    // The first reset stretches the two-second session to 60 and the second cuts it back to 2. The
    // expiry seen afterwards thus also proves that a reset can shorten a session; if it could not,
    // the query would go on being served for about a minute.
    std::vector<std::string> out = lines_of(steps({"send 0001 1 " + login_201("2"), "send 0003 1 " + reset_for("60"),
                                                   "send 0004 1 " + reset_for("2"), query,
                                                   "send 0006 1 " + reset_for("60")}));
    // Six lines from five steps, because "until" yields two: the seconds it took, then the answer
    // that ended it.
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[1], reset_ok_60);
    // The bounds leave room around the two seconds, as the query is repeated at intervals and the
    // daemon may notice the expiry a little late. The lower bound catches a session that ends at
    // once.
    int seconds = std::stoi(out[3]);
    EXPECT_GE(seconds, 1);
    EXPECT_LE(seconds, 4);
    EXPECT_EQ(out[4], error_line("0005", "invalidSessionID"));
    // A reset cannot revive an expired session, although it would have extended the same one
    // moments before.
    EXPECT_EQ(out[5], error_line("0006", "invalidSessionID"));
    // Stop: of an unknown id answered all the same; of a live one, it ends.
    std::string stop_ok = declaration + "<StopApplicationSessionPosResponse xmlns=\"" + session_ns +
                          "\" xmlns:xsi=\"" + xsi + "\"/>";
    // The first stop goes out before any login on this connection, so stop needs no session there.
    // The second one leaves out both the namespace and the end reason and is accepted too.
    out = lines_of(steps({"send 0006 1 <StopApplicationSession xmlns=\"" + session_ns + "\"><sessionID>"
                          "nosuchsession0000000</sessionID><sessionEndReason><definedEndReason>normal"
                          "</definedEndReason></sessionEndReason></StopApplicationSession>",
                          "send 0001 1 " + login_201(),
                          "send 0007 1 <StopApplicationSession><sessionID>{session}</sessionID>"
                          "</StopApplicationSession>",
                          "send 0008 1 " + reset_for("60")}));
    // out[1] is the answer to the login and is not checked here; a failed login would show in the
    // later lines.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], "0006|" + stop_ok);
    EXPECT_EQ(out[2], "0007|" + stop_ok);
    EXPECT_EQ(out[3], error_line("0008", "invalidSessionID"));
    // The answer for an unknown id is the same as for a live one, so only the log tells the two
    // apart.
    EXPECT_TRUE(wait_log("CSTA: Invalid session id=nosuchsession0000000", 5)) << log_text();
    EXPECT_TRUE(wait_log("CSTA: StopApplicaitonSession Request from invoke id=0006, session idnosuchsession0000000", 5));
}

// Without a session started on the connection only the session requests and
// the two fixed queries are served, unless the peer is trusted.
TEST_F(csta_sessions_daemon, without_a_session_only_a_trusted_peer_is_served_beyond_the_fixed_queries)
{
    start_csta();
    std::string device = "<deviceObject>201@dom.test</deviceObject>";
    // Each request is sent in three situations. The first two expect the same refusal, so only the
    // trusted answer needs a text, and a fragment is enough to show that the request was really
    // served.
    struct request_case {
        const char* name;
        std::string xml;
        const char* trusted_answer;     // a text of the trusted peer's answer
    } cases[] = {
        {"GetDoNotDisturb", element("GetDoNotDisturb", "<device>201@dom.test</device>"),
         "<doNotDisturbOn>false</doNotDisturbOn>"},
        {"MonitorStart", element("MonitorStart", "<monitorObject>" + device + "</monitorObject>"),
         "<MonitorStartResponse"},
        {"GetSwitchingFunctionDevices", element("GetSwitchingFunctionDevices"), "GetSwitchingFunctionDevicesResponse"},
        {"GetLogicalDeviceInformation", element("GetLogicalDeviceInformation", "<device>201@dom.test</device>"),
         "<hasPhysicalElement>false</hasPhysicalElement>"},
        {"SnapshotDevice", element("SnapshotDevice", "<snapshotObject>201@dom.test</snapshotObject>"),
         "SnapshotDeviceResponse"},
    };
    // Untrusted without session; the same after a session started on
    // another connection, which does not count here; trusted.
    std::vector<std::string> plain, other_connection = {"send 0001 1 " + login_201(), "reconnect"}, trusted;
    // Every situation has its own invoke id, 0042, 0043 or 0044, which ties an answer to the run
    // it came from.
    for (const request_case& c : cases) {
        plain.push_back("send 0042 1 " + c.xml);
        other_connection.push_back("send 0043 1 " + c.xml);
        // The device list comes behind its response.
        trusted.push_back(std::string("send 0044 ") + (c.name == std::string("GetSwitchingFunctionDevices") ? "2 " : "1 ") + c.xml);
    }
    // The three runs are separate connections. In the second one the login comes first and
    // "reconnect" then drops the connection that held the session; that step prints no line.
    std::vector<std::string> refused = lines_of(steps(plain));
    std::vector<std::string> still_refused = lines_of(steps(other_connection));
    std::vector<std::string> served = lines_of(steps(trusted, "--from 127.0.0.3"));
    size_t count = sizeof cases / sizeof cases[0];
    // With five cases the refused run gives 5 lines, the second run 6 because the login answer
    // leads, and the trusted run 6 because the device list adds a frame.
    ASSERT_EQ(refused.size(), count);
    ASSERT_EQ(still_refused.size(), count + 1);
    ASSERT_EQ(served.size(), count + 1);
    for (size_t i = 0, k = 0; i < count; i++, k++) {
        const request_case& c = cases[i];
        EXPECT_EQ(refused[i], error_line("0042", "invalidSessionID")) << c.name;
        EXPECT_EQ(still_refused[i + 1], error_line("0043", "invalidSessionID")) << c.name;
        EXPECT_EQ(served[k].rfind("0044|", 0), 0u) << c.name << "\n" << served[k];
        EXPECT_NE(served[k].find(c.trusted_answer), std::string::npos) << c.name << "\n" << served[k];
        if (c.name == std::string("GetSwitchingFunctionDevices"))
            k++;
    }
    // The counterpart to the refusals: a fixed query from an ordinary address, with no session,
    // gets its full answer.
    EXPECT_NE(steps({"send 0044 1 " + element("GetSwitchingFunctionCaps")}).find("<switchingSubDomainName>"),
              std::string::npos);
    // A trusted peer without session lists the first domain.
    std::vector<std::string> listed = lines_of(steps({"send 0045 2 " + element("GetSwitchingFunctionDevices")},
                                                     "--from 127.0.0.3"));
    ASSERT_EQ(listed.size(), 2u);
    // The list is matched from its opening to its closing tag, so a device of dom.test in it would
    // fail the test. Domain 1 has 301 as its only extension.
    EXPECT_NE(listed[1].find("<deviceList><device><deviceID>301@other.test</deviceID></device></deviceList>"),
              std::string::npos) << listed[1];
}

TEST_F(csta_sessions_daemon, the_capability_and_feature_answers_are_fixed_bodies)
{
    start_csta();
    // Compared byte for byte with the answer, so spacing and element order count. Changing the
    // daemon's body means changing this text as well.
    std::string caps = declaration + "<GetSwitchingFunctionCapsResponse xmlns=\"" + ed4 +
        "\"><switchingSubDomainName>CtiServer</switchingSubDomainName><manufacturerName>quillon</manufacturerName>"
        "<profiles><basicTelephonyProfile>true</basicTelephonyProfile></profiles><deviceIDFormat/>"
        "<swDomainFeatures/><swAppearanceAddressability/><swAppearanceTypes/><ignoreUnsupportedParameters>"
        "ignoreParameters</ignoreUnsupportedParameters><connectionView>fixed</connectionView><maxLengthParameters>"
        "<accountInfo>128</accountInfo><authCode>128</authCode><agentID>128</agentID><agentPassword>128"
        "</agentPassword><callIDInConnectionID>128</callIDInConnectionID><correlatorData>128</correlatorData>"
        "<privateData>128</privateData><deviceIdentifiers>128</deviceIdentifiers><userData>128</userData>"
        "<buttonLabel>128</buttonLabel><lampLabel>128</lampLabel><charactersToSend>128</charactersToSend>"
        "</maxLengthParameters></GetSwitchingFunctionCapsResponse>";
    // Uses the session namespace, unlike the capability body, and lists the services and events by
    // name.
    std::string features = declaration + "<GetCSTAFeaturesResponse xmlns=\"" + session_ns + "\" xmlns:xsi=\"" + xsi +
        "\"><supportedServices><capExchangeServList><getSwitchingFunctionCaps/><getSwitchingFunctionDevices/>"
        "</capExchangeServList><systemStatServList><requestSystemStatus/><systemStatus/></systemStatServList>"
        "<monitoringServList><monitorStart/><monitorStop/></monitoringServList><snapshotServList><snapshotDevice/>"
        "</snapshotServList><callControlServList><answerCall/><clearConnection/><deflectCall/><holdCall/>"
        "<makeCall/><retrieveCall/><singleStepTransfer/></callControlServList></supportedServices>"
        "<supportedEvents><callControlEvtsList><connectionCleared/><delivered/><diverted/><established/>"
        "<failed/><held/><netwReached/><retrieved/><serviceInitiated/><transferred/></callControlEvtsList>"
        "</supportedEvents></GetCSTAFeaturesResponse>";
    // Has the other form of the XML declaration and a space before the closing slash. The request
    // names no device and still gets this empty snapshot.
    std::string snapshot = declaration_lower + "<SnapshotDeviceResponse xmlns=\"" + ed4 +
        "\"><crossRefIDorSnapshotData><snapshotData /></crossRefIDorSnapshotData></SnapshotDeviceResponse>";
    // The first two queries are sent before the login and the snapshot after it, since that one
    // needs a session. The features request carries its own XML declaration and a namespace
    // prefix, which shows that the daemon goes by the element's local name.
    std::vector<std::string> out = lines_of(steps({"send 0011 1 " + element("GetSwitchingFunctionCaps"),
                                                   "send 0012 1 <?xml version=\"1.0\"?><csta:GetCSTAFeatures "
                                                   "xmlns:csta=\"" + session_ns + "\"/>",
                                                   "send 0001 1 " + login_201(),
                                                   "send 0013 1 " + element("SnapshotDevice")}));
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], "0011|" + caps);
    EXPECT_EQ(out[1], "0012|" + features);
    EXPECT_EQ(out[3], "0013|" + snapshot);
}

// The session's domain only, by name in byte order, under the id of the response.
TEST_F(csta_sessions_daemon, the_device_list_follows_its_response_in_byte_order_of_the_names)
{
    start_csta();
    std::vector<std::string> out = lines_of(steps({"send 0001 1 " + login_201(),
                                                   "send 0021 2 " + element("GetSwitchingFunctionDevices")}));
    ASSERT_EQ(out.size(), 3u);
    std::smatch m;
    std::regex response("0021\\|<\\?xml version=\"1.0\" encoding=\"utf-8\"\\?><GetSwitchingFunctionDevicesResponse "
                        "xmlns=\"http://www.ecma-international.org/standards/ecma-323/csta/ed4\"><serviceCrossRefID>"
                        "([0-9a-z]{20})</serviceCrossRefID></GetSwitchingFunctionDevicesResponse>");
    // The match keeps positions within out[1] rather than a copy of the text, so out must stay
    // unchanged until the cross reference id is read below.
    ASSERT_TRUE(std::regex_match(out[1], m, response)) << out[1];
    // Built in the expected order: 1000 comes before 200 and 30 last, because the names are
    // compared as text. The whole frame is compared, so a missing or foreign device fails as well.
    std::string devices;
    for (const char* name : {"1000", "200", "201", "202", "30"})
        devices += std::string("<device><deviceID>") + name + "@dom.test</deviceID></device>";
    // The list arrives under invoke id 9999 instead of the request's 0021; the cross reference id
    // is what links it to the response.
    EXPECT_EQ(out[2], "9999|" + declaration + "<SwitchingFunctionDevices xmlns=\"" + ed4 + "\"><serviceCrossRefID>" +
                          m[1].str() + "</serviceCrossRefID><lastSegment>true</lastSegment><deviceList>" + devices +
                          "</deviceList></SwitchingFunctionDevices>");
}

TEST_F(csta_sessions_daemon, the_logical_device_information_names_the_registered_phones)
{
    start_csta();
    baresip_peer phone;
    // Outbound registration: the contact carries the phone's +sip.instance.
    phone.account_params = ";sipnat=outbound";
    ASSERT_TRUE(phone.start("201@dom.test", "sip201", sip_port, {"module_tmp uuid.so"})) << phone.output();
    // The queries must wait for the registration. Before it, 201 would be reported like 200,
    // without a physical element and with an empty phone list.
    ASSERT_TRUE(phone.wait_for("REGISTER_OK", 10)) << phone.output() << log_text();
    auto ask = [&](const std::string& device) {
        return element("GetLogicalDeviceInformation", "<device>" + device + "</device>");
    };
    // Covers a registered extension, one with no phone, one in another domain and one that does
    // not exist. The last two get the same error, so a session can't find out which devices
    // another domain has.
    std::vector<std::string> out = lines_of(steps({"send 0001 1 " + login_201(), "send 0031 1 " + ask("201@dom.test"),
                                                   "send 0032 1 " + ask("200@dom.test"),
                                                   "send 0033 1 " + ask("301@other.test"),
                                                   "send 0034 1 " + ask("999@dom.test")}));
    ASSERT_EQ(out.size(), 5u);
    std::string services = "<logDevServList><callControlServList><acceptCall /><alternateCall /><answerCall />"
        "<callBack /><clearConnection /><consultationCall /><holdCall /><makeCall /><reconnectCall /><retrieveCall />"
        "</callControlServList><callAssociatedServList></callAssociatedServList><logicalServList><getDoNotDisturb />"
        "<getForwarding /><setDoNotDisturb /><setForwarding /></logicalServList></logDevServList><logDevEvtsList>"
        "<callControlEvtsList><connectionCleared /><delivered /><established /><held /><offered /><originated />"
        "<serviceInitiated /></callControlEvtsList><callAssociatedEvtsList></callAssociatedEvtsList>"
        "<logicalEvtsList><doNotDisturb /><forwarding /></logicalEvtsList></logDevEvtsList><deviceMaintEvtsList>"
        "<backInService /><outOfService /></deviceMaintEvtsList>";
    // Only the invoke id, the physical flag and the phone list vary; everything else is the same
    // whether a phone is registered or not. The two spaces before deviceCategory belong to the
    // expected text.
    auto body = [&](const std::string& invoke, const std::string& physical, const std::string& phones) {
        return invoke + "|" + declaration_lower + "<GetLogicalDeviceInformationResponse xmlns=\"" + ed4 +
               "\">  <deviceCategory>station</deviceCategory><hasPhysicalElement>" + physical +
               "</hasPhysicalElement>" + services + "<otherPhysicalDeviceList>" + phones +
               "</otherPhysicalDeviceList><appearanceAddressable>false</appearanceAddressable><appearanceType>"
               "selectedStandard</appearanceType></GetLogicalDeviceInformationResponse>";
    };
    std::smatch m;
    // The instance id is new to the test, so it is first picked out by its form, 36 characters of
    // hex digits and hyphens, then put into the full expected body and looked up in the phone's
    // own output.
    ASSERT_TRUE(std::regex_search(out[1], m, std::regex("<deviceID>201@dom\\.test;instance=([0-9a-f-]{36})</deviceID>")))
        << out[1];
    EXPECT_EQ(out[1], body("0031", "true", "<deviceID>201@dom.test;instance=" + m[1].str() + "</deviceID>"));
    EXPECT_NE(phone.output().find(m[1].str()), std::string::npos) << "the phone's own instance id";
    EXPECT_EQ(out[2], body("0032", "false", ""));
    EXPECT_EQ(out[3], error_line("0033", "invalidDeviceID")) << "another domain's device";
    EXPECT_EQ(out[4], error_line("0034", "invalidDeviceID"));
}

TEST_F(csta_sessions_daemon, a_session_over_https_is_served_through_tls)
{
    start_csta();
    // The HTTPS port is waited for separately, so that a listener that comes up late does not fail
    // the client's first connection.
    ASSERT_TRUE(wait_connect("127.0.0.1", https_port, 20));
    std::vector<std::string> out = lines_of(steps({"send 0001 1 " + login_201("60"),
                                                   "send 0002 2 " + element("GetSwitchingFunctionDevices"),
                                                   "send 0003 1 " + element("GetSwitchingFunctionCaps")},
                                                  "--tls", https_port));
    // Four lines from three steps, as the device list follows its response in a frame of its own:
    // out[2] is the list and out[3] the capability answer.
    ASSERT_EQ(out.size(), 4u) << log_text();
    std::smatch m;
    EXPECT_TRUE(std::regex_match(out[0], m, started_line)) << out[0];
    EXPECT_EQ(m[1].str(), "60");
    EXPECT_EQ(out[1].rfind("0002|", 0), 0u);
    EXPECT_NE(out[2].find("<deviceID>1000@dom.test</deviceID>"), std::string::npos) << out[2];
    EXPECT_NE(out[3].find("GetSwitchingFunctionCapsResponse"), std::string::npos);
}

// Garbage, a frame cut short, a frame length below 8: no crash, and a
// session started before is still served.
TEST_F(csta_sessions_daemon, hostile_input_leaves_the_other_sessions_served)
{
    start_csta();
    std::smatch m;
    // The client is finished when steps returns, so this session has already lost its connection
    // when the bad input arrives. Its id is kept to reach it again at the end.
    std::string started = steps({"send 0001 1 " + login_201()});
    ASSERT_TRUE(std::regex_search(started, m, std::regex("<sessionID>([0-9a-z]{20})</sessionID>"))) << started;
    std::string id = m[1].str();
    std::string caps = "send 0002 1 " + element("GetSwitchingFunctionCaps");
    // The query goes first, so the garbage hits a connection on which CSTA frames have already
    // been exchanged.
    EXPECT_NE(steps({caps, "garbage 1000000 7"}).find("GetSwitchingFunctionCapsResponse"), std::string::npos);
    // The header promises 500 bytes; 100 come, then the end.
    EXPECT_EQ(steps({"raw 000001f430303031" + std::string(184, 'a')}), "");
    // The eight header bytes are the length, here 4, and the invoke id "0001" in ASCII. The length
    // counts the header itself, so 8 is the least that makes sense. The daemon can't tell where
    // the next frame would start and closes the connection.
    std::string short_length = steps({caps, "raw 0000000430303031", "closed"});
    EXPECT_NE(short_length.find("closed"), std::string::npos) << short_length;
    EXPECT_TRUE(wait_log("Unusable CSTA frame length from 127.0.0.1, closing connection", 5)) << log_text();
    // Names the session by its id from a new connection, which shows that it outlived both its own
    // connection and the bad input. Without a requested duration the reset grants 180, as a login
    // does.
    EXPECT_EQ(steps({"send 0003 1 <ResetApplicationSessionTimer><sessionID>" + id + "</sessionID>"
                     "</ResetApplicationSessionTimer>"}),
              "0003|" + declaration + "<ResetApplicationSessionTimerPosResponse xmlns=\"" + session_ns +
                  "\" xmlns:xsi=\"" + xsi + "\"><actualSessionDuration>180</actualSessionDuration>"
                  "</ResetApplicationSessionTimerPosResponse>\n");
}

// Replaces the rows of its base class with one large domain. Here dom.test is domain 1, not 2.
class csta_large_directory_daemon : public csta_sessions_daemon {
protected:
    void SetUp() override
    {
        // Skips the base class's SetUp on purpose of the row ids: calling it would write the small
        // directory too, and domain 1 would be other.test.
        daemon_test::SetUp();
        write_domain_rows(dir, 1, "dom.test");
        write_account_rows(dir, 1, 1, "extensions", "201", {{"web_pass", "pw201"}});
        write_many_extensions(dir);
    }
};

// 4 000 extensions of 30-character names: several frames, each under 65 536
// bytes, lastSegment "false" on all but the last, every name once in order.
TEST_F(csta_large_directory_daemon, a_long_device_list_is_split_into_frames_under_the_length_limit)
{
    start_csta("", 120);
    // "list" is used instead of "send" because the number of frames is not known beforehand.
    std::vector<std::string> out = lines_of(steps({"send 0001 1 " + login_201(),
                                                   "list 0002 " + element("GetSwitchingFunctionDevices")}));
    // Also guards the next line, which steps over the login answer and the response to reach the
    // list frames.
    ASSERT_GE(out.size(), 4u) << log_text();
    std::vector<std::string> segments(out.begin() + 2, out.end());
    std::regex device("<deviceID>([^<]*)</deviceID>");
    std::vector<std::string> names;
    for (size_t i = 0; i < segments.size(); i++) {
        const std::string& s = segments[i];
        // A printed line starts with "9999|", 5 characters, where the frame had an 8-byte header.
        // Taking off 5 and adding 8 gives the length on the wire, which must stay below 65536.
        EXPECT_LT(s.size() - 5 + 8, 65536u) << i;
        EXPECT_EQ(s.rfind("9999|", 0), 0u) << i;
        bool last = i + 1 == segments.size();
        EXPECT_NE(s.find(last ? "<lastSegment>true</lastSegment>" : "<lastSegment>false</lastSegment>"),
                  std::string::npos) << i;
        // Collects the names across all frames in order of arrival, so the checks below also
        // notice a device lost or misplaced where two frames meet.
        for (std::sregex_iterator it(s.begin(), s.end(), device), end; it != end; ++it)
            names.push_back((*it)[1].str());
    }
    // Each entry has 38 bytes of tags around a name of at least 30, so 4000 of them need 272000
    // bytes or more. Three frames hold less than 196608.
    EXPECT_GE(segments.size(), 4u);
    // The 4000 generated extensions and 201, the one used for the login.
    ASSERT_EQ(names.size(), 4001u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(names.front(), "201@dom.test");
}

}  // namespace csta_sessions_daemon_test
