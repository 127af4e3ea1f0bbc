// CSTA call control on a started pbx, from outside: one daemon for the
// whole program, baresip phones of 201, 202 and 203 that answer only when
// told, a monitoring connection (tests/web/csta_peer.py) that watches the
// three extensions for the whole run and writes every event to a file, and
// a fresh connection with a session of 201 for each test's requests. The
// bus names of the legs (the callIDs) are read from the daemon's log of the
// events.
//
// Rows: domain 1 "other.test" with extension 301; domain 2 "dom.test" with
// extensions 201 to 203 (web password pw201 for 201, SIP passwords sip201 to
// sip203) and 204 (no phone).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "tests/apis/csta_daemon_fixture.h"
#include "tests/common/baresip_peer.h"
#include "tests/common/tshark_capture.h"
#include "tests/common/wait_until.h"

namespace csta_call_control_daemon_test {

using namespace csta_daemon_fixture;

const std::string login_201 = "send 0001 1 " + start_request("201", "pw201", "dom.test", "-");

std::string connection(const std::string& name, const std::string& call_id, const std::string& device)
{
    return "<" + name + "><callID>" + call_id + "</callID><deviceID>" + device + "</deviceID></" + name + ">";
}

std::string positive(const std::string& name)
{
    return "0002|" + declaration + "<" + name + " xmlns=\"" + ed4 + "\"/>";
}

std::string error(const std::string& value)
{
    return error_line("0002", value);
}

// The frame of a request as csta_peer.py's "raw" step takes it, in hex.
std::string frame_hex(const std::string& xml)
{
    std::string frame = std::string(2, '\0') + char((8 + xml.size()) >> 8) + char((8 + xml.size()) & 0xff) + "0002" +
                        xml;
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : frame) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// The daemon, the phones and the monitoring connection, shared by the tests.
class call_control_env : public csta_daemon_test {
public:
    baresip_peer phone_201, phone_202, phone_203;
    int media_203 = 0;      // the first of 203's four media ports
    pid_t monitor_peer = 0;
    std::string events_path;

    void TestBody() override {}
    using daemon_test::log_text;
    using daemon_test::wait_log;
    using daemon_test::dir;

    void start_all()
    {
        daemon_test::SetUp();
        write_domain_rows(dir, 1, "other.test");
        write_domain_rows(dir, 2, "dom.test", {{"camp_enabled", "false"}});
        write_account_rows(dir, 11, 2, "extensions", "201", {{"web_pass", "pw201"}, {"password", "sip201"},
                                                              {"mb_enable", "false"}});
        write_account_rows(dir, 12, 2, "extensions", "202", {{"password", "sip202"}, {"mb_enable", "false"}});
        write_account_rows(dir, 13, 2, "extensions", "203", {{"password", "sip203"}, {"mb_enable", "false"}});
        write_account_rows(dir, 14, 2, "extensions", "204", {{"password", "sip204"}, {"mb_enable", "false"}});
        write_account_rows(dir, 21, 1, "extensions", "301", {{"web_pass", "pw301"}});
        start_csta();
        // baresip ends a call when its source file ends: five quiet minutes
        // outlast every test.
        std::string quiet = dir + "/../quiet.wav";
        ASSERT_EQ(system(("sox -n -r 8000 -c 1 -b 16 '" + quiet + "' synth 300 sine 300 vol 0.001").c_str()), 0);
        for (auto* p : {&phone_201, &phone_202, &phone_203}) {
            std::string user = p == &phone_201 ? "201" : p == &phone_202 ? "202" : "203";
            p->account_params = ";answermode=manual";
            std::vector<std::string> config = {"audio_source aufile," + quiet};
            if (p == &phone_203) {
                media_203 = free_media_port();
                config.push_back("rtp_ports " + std::to_string(media_203) + "-" + std::to_string(media_203 + 3));
            }
            ASSERT_TRUE(p->start(user + "@dom.test", "sip" + user, sip_port, config) &&
                        p->wait_for("REGISTER_OK", 20))
                << user << p->output() << log_text();
        }
        events_path = dir + "/../events.txt";
        std::string ready = signal_file("monitors");
        std::string command = steps_command(
            {login_201, "send 0002 1 " + monitor("201@dom.test"), "send 0003 1 " + monitor("202@dom.test"),
             "send 0004 1 " + monitor("203@dom.test"), "ready " + ready, "frames_until 900 1 NoSuchEvent"},
            "", 0);
        monitor_peer = fork();
        if (monitor_peer == 0) {
            execl("/bin/sh", "sh", "-c", ("exec " + command + " > '" + events_path + "' 2>&1").c_str(), (char*)nullptr);
            _exit(127);
        }
        ASSERT_TRUE(wait_until([&] { return access(ready.c_str(), F_OK) == 0; }, 20)) << slurp_file(events_path);
    }

    void stop_all()
    {
        if (monitor_peer > 0) {
            kill(monitor_peer, SIGTERM);
            waitpid(monitor_peer, nullptr, 0);
        }
        phone_201.stop();
        phone_202.stop();
        phone_203.stop();
        daemon_test::TearDown();
    }

    static std::string monitor(const std::string& device)
    {
        return element("MonitorStart", "<monitorObject><deviceObject>" + device + "</deviceObject></monitorObject>");
    }

    // The replies to the steps (send_step, raw_step, await) on one new
    // connection with 201's session, without the login's: one python start
    // for many requests, which matters on a loaded machine.
    std::vector<std::string> replies(const std::vector<std::string>& request_steps)
    {
        std::vector<std::string> all = {login_201};
        all.insert(all.end(), request_steps.begin(), request_steps.end());
        return replies_of(steps(all));
    }

    // The same while the test goes on (it lets each "await" step pass).
    std::future<std::string> replies_in_background(const std::vector<std::string>& request_steps)
    {
        std::vector<std::string> all = {login_201};
        all.insert(all.end(), request_steps.begin(), request_steps.end());
        return steps_in_background(all);
    }

    // The reply lines of an output, the login's left out; a reply ending
    // in CR LF leaves an empty line, also left out.
    static std::vector<std::string> replies_of(const std::string& output)
    {
        std::vector<std::string> out;
        for (const std::string& line : lines_of(output))
            if (!line.empty())
                out.push_back(line);
        if (!out.empty())
            out.erase(out.begin());
        return out;
    }

    // The reply to one request.
    std::string request(const std::string& xml)
    {
        std::vector<std::string> out = replies({send_step(xml)});
        return out.size() == 1 ? out[0] : "unexpected: " + std::to_string(out.size()) + " replies";
    }

    static std::string send_step(const std::string& xml) { return "send 0002 1 " + xml; }
    // A request given as bytes that a step line cannot hold (CR LF).
    static std::string raw_step(const std::string& xml) { return "raw " + frame_hex(xml) + "\nwait_frames 1 10"; }

    // The file an "await" step waits for, and its creation.
    std::string go_file(const std::string& name) { return signal_file("go-" + name); }
    void go(const std::string& name) { write_text_file(go_file(name), ""); }

    // The bus name the log gave the device's latest leg in that state since
    // the mark ("" when none).
    std::string call_id(size_t mark, const std::string& device, const std::string& state)
    {
        std::string log = log_text();
        log = mark < log.size() ? log.substr(mark) : "";
        std::regex line("CSTA: leg=[0-9]+, device=" + device + ", inbound=[a-z]+, Calling=[^,]*, Called=[^,]*, "
                        "State=" + state + ", call id = ([^\\s]+)");
        std::string found;
        for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
            found = (*it)[1].str();
        return found;
    }

    std::string wait_call_id(size_t mark, const std::string& device, const std::string& state)
    {
        std::string found;
        wait_until([&] { return !(found = call_id(mark, device, state)).empty(); }, 15);
        return found;
    }

    // The events the monitors got since the mark (a length of the file).
    std::string events_since(size_t mark)
    {
        std::string all = slurp_file(events_path);
        return mark < all.size() ? all.substr(mark) : "";
    }
};

class csta_call_control_daemon : public ::testing::Test {
protected:
    static call_control_env* env;

    static void SetUpTestSuite()
    {
        env = new call_control_env;
        env->start_all();
    }

    static void TearDownTestSuite()
    {
        env->stop_all();
        delete env;
        env = nullptr;
    }

    size_t log_mark = 0, event_mark = 0;

    void SetUp() override
    {
        ASSERT_NE(env->monitor_peer, 0);
        log_mark = env->log_text().size();
        event_mark = slurp_file(env->events_path).size();
    }

    // Until the phone has said the text once more than before.
    static bool wait_more(baresip_peer& phone, const std::string& text, int before, int seconds = 20)
    {
        return wait_until([&] { return phone.count(text) > before; }, seconds);
    }

    // The caller's phone dials the callee's; the callee answers unless told
    // not to. The bus names of the caller's and the callee's legs.
    std::pair<std::string, std::string> call(baresip_peer& from, const std::string& from_user, baresip_peer& to,
                                             const std::string& to_user, bool answer)
    {
        int incoming = to.count("CALL_INCOMING"), established = from.count("CALL_ESTABLISHED");
        EXPECT_TRUE(from.dial("sip:" + to_user + "@dom.test")) << from.control_text();
        EXPECT_TRUE(wait_more(to, "CALL_INCOMING", incoming)) << to.control_text() << env->log_text();
        std::string to_leg = env->wait_call_id(log_mark, to_user + "@dom.test", "alerting");
        if (answer) {
            EXPECT_TRUE(to.answer()) << to.control_text();
            EXPECT_TRUE(wait_more(from, "CALL_ESTABLISHED", established)) << from.control_text();
            EXPECT_NE(env->wait_call_id(log_mark, from_user + "@dom.test", "connected"), "");
        }
        std::string from_leg = env->call_id(log_mark, from_user + "@dom.test", "[a-z]+");
        return {from_leg, to_leg};
    }

    // Ends whatever calls the phones still have.
    void hang_up_all()
    {
        for (baresip_peer* p : {&env->phone_201, &env->phone_202, &env->phone_203})
            for (int i = 0; i < 3; i++)
                p->hangup();
    }

    void TearDown() override { hang_up_all(); }
};

call_control_env* csta_call_control_daemon::env = nullptr;

// Every refusal on a live call between 201 and 202, each answered with its
// error value; afterwards the call is as it was.
TEST_F(csta_call_control_daemon, requests_naming_wrong_devices_or_calls_are_refused_and_change_nothing)
{
    auto legs = call(env->phone_201, "201", env->phone_202, "202", true);
    const std::string own = legs.first, other = legs.second;
    ASSERT_NE(own, "");
    ASSERT_NE(other, "");
    int closed_201 = env->phone_201.count("CALL_CLOSED"), closed_202 = env->phone_202.count("CALL_CLOSED");
    const std::string d = "201@dom.test";
    struct refusal {
        const char* why;
        std::string request;
        std::string reply;
        bool raw = false;   // sent as bytes: it holds CR LF
    } cases[] = {
        {"device without @", element("ClearConnection", connection("connectionToBeCleared", own, "201")),
         error("invalidDeviceID")},
        {"the other party's leg named for 201",
         element("ClearConnection", connection("connectionToBeCleared", other, d)), error("invalidCallID")},
        {"201's leg named for 202",
         element("HoldCall", connection("callToBeHeld", own, "202@dom.test")), error("invalidCallID")},
        {"a device of another domain", element("HoldCall", connection("callToBeHeld", own, "301@other.test")),
         error("invalidDeviceID")},
        {"an unknown device", element("AnswerCall", connection("callToBeAnswered", own, "999@dom.test")),
         error("invalidDeviceID")},
        {"empty callID", element("ClearConnection", connection("connectionToBeCleared", "", d)),
         error("invalidCallID")},
        {"no callID", element("ClearConnection", "<connectionToBeCleared><deviceID>" + d +
                                                     "</deviceID></connectionToBeCleared>"),
         error("invalidCallID")},
        {"unknown callID", element("RetrieveCall", connection("callToBeRetrieved", "99999", d)),
         error("invalidCallID")},
        {"TransferCall of two valid legs",
         element("TransferCall", connection("heldCall", own, d) + connection("activeCall", own, d)),
         error("serviceNotSupported")},
        {"TransferCall with an unknown held call",
         element("TransferCall", connection("heldCall", "99999", d) + connection("activeCall", own, d)),
         error("invalidCallID")},
        {"AlternateCall with the other party's leg as held call",
         element("AlternateCall", connection("heldCall", other, d) + connection("activeCall", own, d)),
         error("invalidCallID")},
        {"ReconnectCall of a device of another domain",
         element("ReconnectCall", connection("heldCall", own, "301@other.test") +
                                      connection("activeCall", own, "301@other.test")),
         error("invalidDeviceID")},
        {"GenerateDigits", element("GenerateDigits", connection("connectionToSendDigits", own, d) +
                                                         "<charactersToSend>1</charactersToSend>"),
         error("serviceNotSupported")},
        {"DirectedPickupCall", element("DirectedPickupCall", connection("callToBePickedUp", own, d)),
         error("serviceNotSupported")},
        {"SingleStepTransferCall without destination",
         element("SingleStepTransferCall", connection("activeCall", own, d) + "<transferredTo></transferredTo>"),
         error("invalidCalledDeviceID")},
        {"SingleStepTransferCall to a destination with an angle bracket",
         element("SingleStepTransferCall", connection("activeCall", own, d) +
                                               "<transferredTo>203&gt;;x=1</transferredTo>"),
         error("invalidCalledDeviceID")},
        {"DeflectCall to a destination with a quote",
         element("DeflectCall", connection("callToBeDiverted", own, d) + "<newDestination>\"203\"</newDestination>"),
         error("invalidCalledDeviceID")},
        {"MakeCall from a device of another domain",
         element("MakeCall", "<callingDevice>301@other.test</callingDevice><calledDirectoryNumber>202"
                             "</calledDirectoryNumber>"),
         error("invalidDeviceID")},
        {"MakeCall from an extension without a phone",
         element("MakeCall", "<callingDevice>204@dom.test</callingDevice><calledDirectoryNumber>202"
                             "</calledDirectoryNumber>"),
         error("invalidDeviceState")},
        {"SingleStepTransferCall to a destination holding CR LF",
         element("SingleStepTransferCall", connection("activeCall", own, d) +
                                               "<transferredTo>203@dom.test\r\nX-Injected: 1</transferredTo>"),
         error("invalidCalledDeviceID"), true},
    };
    std::vector<std::string> request_steps;
    for (const refusal& c : cases)
        request_steps.push_back(c.raw ? env->raw_step(c.request) : env->send_step(c.request));
    std::vector<std::string> got = env->replies(request_steps);
    ASSERT_EQ(got.size(), sizeof cases / sizeof cases[0]);
    for (size_t i = 0; i < got.size(); i++)
        EXPECT_EQ(got[i], cases[i].reply) << cases[i].why;
    EXPECT_TRUE(env->wait_log("c2d: create call failed", 5));
    // The call is still up and nobody holds.
    EXPECT_EQ(env->phone_201.count("CALL_CLOSED"), closed_201);
    EXPECT_EQ(env->phone_202.count("CALL_CLOSED"), closed_202);
    EXPECT_EQ(env->call_id(log_mark, "20[12]@dom.test", "(holding|onhold|terminated)"), "");
    EXPECT_EQ(env->events_since(event_mark).find("HeldEvent"), std::string::npos);
}

// ClearConnection on 201's party ends the call for both phones.
TEST_F(csta_call_control_daemon, clear_connection_ends_every_leg_of_the_call)
{
    auto legs = call(env->phone_201, "201", env->phone_202, "202", true);
    ASSERT_NE(legs.first, "");
    int closed_201 = env->phone_201.count("CALL_CLOSED"), closed_202 = env->phone_202.count("CALL_CLOSED");
    EXPECT_EQ(env->request(element("ClearConnection",
                                   connection("connectionToBeCleared", legs.first, "201@dom.test"))),
              positive("ClearConnectionResponse"));
    EXPECT_TRUE(wait_more(env->phone_201, "CALL_CLOSED", closed_201)) << env->phone_201.control_text();
    EXPECT_TRUE(wait_more(env->phone_202, "CALL_CLOSED", closed_202)) << env->phone_202.control_text();
    EXPECT_TRUE(wait_until([&] { return env->events_since(event_mark).find("ConnectionClearedEvent") !=
                                        std::string::npos; }, 10));
}

// HoldCall twice, its names written with a prefix and in other case: the
// first puts 202 on hold (201's leg "holding"), the second takes it back.
TEST_F(csta_call_control_daemon, hold_call_twice_holds_and_takes_back)
{
    auto legs = call(env->phone_201, "201", env->phone_202, "202", true);
    ASSERT_NE(legs.first, "");
    std::string hold = "<csta:HoldCall xmlns:csta=\"" + ed4 + "\"><csta:CALLTOBEHELD><csta:callid>" + legs.first +
                       "</csta:callid><csta:DeviceId>201@dom.test</csta:DeviceId></csta:CALLTOBEHELD></csta:HoldCall>";
    EXPECT_EQ(env->request(hold), positive("HoldCallResponse"));
    EXPECT_EQ(env->wait_call_id(log_mark, "201@dom.test", "holding"), legs.first) << env->log_text();
    EXPECT_EQ(env->wait_call_id(log_mark, "202@dom.test", "onhold"), legs.second);
    EXPECT_TRUE(wait_until([&] { return env->events_since(event_mark).find("HeldEvent") != std::string::npos; }, 10));
    size_t held_mark = env->log_text().size();
    EXPECT_EQ(env->request(hold), positive("HoldCallResponse"));
    EXPECT_EQ(env->wait_call_id(held_mark, "201@dom.test", "connected"), legs.first) << env->log_text();
}

// Two calls of 201: with 202 (held by HoldCall) and with 203. AlternateCall
// swaps them, RetrieveCall of a held one takes it back, ReconnectCall ends
// the active one and takes the held one back.
TEST_F(csta_call_control_daemon, alternate_retrieve_and_reconnect_over_two_calls)
{
    const std::string d = "201@dom.test";
    auto first = call(env->phone_201, "201", env->phone_202, "202", true);
    ASSERT_NE(first.first, "");
    EXPECT_EQ(env->request(element("HoldCall", connection("callToBeHeld", first.first, d))),
              positive("HoldCallResponse"));
    ASSERT_EQ(env->wait_call_id(log_mark, d, "holding"), first.first);
    size_t mark = env->log_text().size();
    log_mark = mark;
    auto second = call(env->phone_201, "201", env->phone_203, "203", true);
    ASSERT_NE(second.first, "");
    ASSERT_NE(second.first, first.first);
    // One connection for the rest: each request waits until the test has
    // seen the states of the one before.
    int closed_202 = env->phone_202.count("CALL_CLOSED"), closed_203 = env->phone_203.count("CALL_CLOSED");
    mark = env->log_text().size();
    std::future<std::string> sequence = env->replies_in_background(
        {env->send_step(element("AlternateCall", connection("heldCall", first.first, d) +
                                                     connection("activeCall", second.first, d))),
         "await " + env->go_file("alternated"),
         env->send_step(element("RetrieveCall", connection("callToBeRetrieved", second.first, d))),
         "await " + env->go_file("retrieved"),
         env->send_step(element("HoldCall", connection("callToBeHeld", second.first, d))),
         "await " + env->go_file("held"),
         env->send_step(element("ReconnectCall", connection("heldCall", second.first, d) +
                                                     connection("activeCall", first.first, d)))});
    EXPECT_EQ(env->wait_call_id(mark, d, "holding"), second.first) << env->log_text();
    EXPECT_EQ(env->wait_call_id(mark, d, "connected"), first.first);
    mark = env->log_text().size();
    env->go("alternated");
    EXPECT_EQ(env->wait_call_id(mark, d, "connected"), second.first) << env->log_text();
    mark = env->log_text().size();
    env->go("retrieved");
    EXPECT_EQ(env->wait_call_id(mark, d, "holding"), second.first) << env->log_text();
    mark = env->log_text().size();
    env->go("held");
    EXPECT_TRUE(wait_more(env->phone_202, "CALL_CLOSED", closed_202)) << env->phone_202.control_text();
    EXPECT_EQ(env->wait_call_id(mark, d, "connected"), second.first) << env->log_text();
    EXPECT_EQ(env->phone_203.count("CALL_CLOSED"), closed_203);
    std::vector<std::string> got = env->replies_of(sequence.get());
    std::vector<std::string> expected = {positive("AlternateCallResponse"), positive("RetrieveCallResponse"),
                                         positive("HoldCallResponse"), positive("ReconnectCallResponse")};
    EXPECT_EQ(got, expected);
}

// AnswerCall on a call ringing at 201: its phone is asked to answer by a
// NOTIFY with "Event: talk".
TEST_F(csta_call_control_daemon, answer_call_sends_the_ringing_phone_a_talk_notify)
{
    auto legs = call(env->phone_202, "202", env->phone_201, "201", false);
    ASSERT_NE(legs.second, "");
    int notified = env->phone_201.count("Event: talk");
    EXPECT_EQ(env->request(element("AnswerCall", connection("callToBeAnswered", legs.second, "201@dom.test"))),
              positive("AnswerCallResponse"));
    EXPECT_TRUE(wait_more(env->phone_201, "Event: talk", notified, 10)) << env->phone_201.output();
}

// SingleStepTransferCall of 201's call with 202 to "203": 201 is let go, 203
// rings and, answered, gets 202's audio through the daemon (tshark on 203's
// RTP port).
TEST_F(csta_call_control_daemon, single_step_transfer_routes_the_other_party_to_the_destination)
{
    auto legs = call(env->phone_201, "201", env->phone_202, "202", true);
    ASSERT_NE(legs.first, "");
    // baresip takes either RTP port of its range for a call.
    tshark_capture capture;
    capture.port = env->media_203;
    capture.more_ports = {env->media_203 + 2};
    ASSERT_TRUE(capture.start_filtered(env->dir + "/..", "transfer",
                                       "udp dst port " + std::to_string(env->media_203) + " or udp dst port " +
                                           std::to_string(env->media_203 + 2)))
        << slurp_file(capture.log);
    int closed_201 = env->phone_201.count("CALL_CLOSED"), closed_202 = env->phone_202.count("CALL_CLOSED");
    int incoming = env->phone_203.count("CALL_INCOMING"), established = env->phone_203.count("CALL_ESTABLISHED");
    EXPECT_EQ(env->request(element("SingleStepTransferCall", connection("activeCall", legs.first, "201@dom.test") +
                                                                 "<transferredTo>203</transferredTo>")),
              positive("SingleStepTransferCallResponse"));
    EXPECT_TRUE(wait_more(env->phone_201, "CALL_CLOSED", closed_201)) << env->phone_201.control_text();
    ASSERT_TRUE(wait_more(env->phone_203, "CALL_INCOMING", incoming)) << env->log_text();
    EXPECT_TRUE(env->phone_203.answer());
    EXPECT_TRUE(wait_more(env->phone_203, "CALL_ESTABLISHED", established)) << env->phone_203.control_text();
    EXPECT_NE(env->wait_call_id(log_mark, "203@dom.test", "connected"), "");
    EXPECT_EQ(env->phone_202.count("CALL_CLOSED"), closed_202);
    // A second of 202's packets (50 at 20 ms) has reached 203.
    struct stat st = {};
    wait_until([&] { return stat(capture.file.c_str(), &st) == 0 && st.st_size > 50 * 200; }, 10);
    capture.stop();
    EXPECT_GE(tshark_rtp_packets(capture).size(), 50u) << slurp_file(capture.log);
}

// ConsultationCall on 201's call with 202: 202 is held, and 201's phone is
// rung with the auto-answer header; answered, 203 is called at once.
TEST_F(csta_call_control_daemon, consultation_call_holds_the_call_and_calls_the_consulted_device)
{
    auto legs = call(env->phone_201, "201", env->phone_202, "202", true);
    ASSERT_NE(legs.first, "");
    int incoming_201 = env->phone_201.count("CALL_INCOMING"), incoming_203 = env->phone_203.count("CALL_INCOMING");
    size_t output_mark = env->phone_201.output().size();
    std::vector<std::string> got = env->replies({env->send_step(element(
        "ConsultationCall", connection("existingCall", legs.first, "201@dom.test") +
                                "<consultedDevice>203</consultedDevice>"))});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], "0002|" + declaration + "<ConsultationCallResponse xmlns=\"" + ed4 + "\"><initiatedCall>"
                      "<callID></callID><deviceID>201@dom.test</deviceID></initiatedCall></ConsultationCallResponse>\r");
    EXPECT_EQ(env->wait_call_id(log_mark, "201@dom.test", "holding"), legs.first) << env->log_text();
    ASSERT_TRUE(wait_more(env->phone_201, "CALL_INCOMING", incoming_201)) << env->log_text();
    EXPECT_NE(env->phone_201.output().substr(output_mark).find("Answer-Mode: Auto"), std::string::npos);
    EXPECT_TRUE(env->phone_201.answer());
    EXPECT_TRUE(wait_more(env->phone_203, "CALL_INCOMING", incoming_203)) << env->log_text();
}

// DeflectCall of a call ringing at 201 to "203": 201's monitor hears the
// diversion with the new destination, and 203 rings.
TEST_F(csta_call_control_daemon, deflect_call_diverts_a_ringing_call)
{
    auto legs = call(env->phone_202, "202", env->phone_201, "201", false);
    ASSERT_NE(legs.second, "");
    int incoming = env->phone_203.count("CALL_INCOMING");
    EXPECT_EQ(env->request(element("DeflectCall", connection("callToBeDiverted", legs.second, "201@dom.test") +
                                                      "<newDestination>203</newDestination>")),
              positive("DeflectCallResponse"));
    EXPECT_TRUE(wait_more(env->phone_203, "CALL_INCOMING", incoming)) << env->log_text();
    std::string diverted;
    EXPECT_TRUE(wait_until([&] {
        diverted = env->events_since(event_mark);
        return diverted.find("DivertedEvent") != std::string::npos;
    }, 10)) << diverted;
    EXPECT_NE(diverted.find("<newDestination><deviceIdentifier>203</deviceIdentifier></newDestination>"),
              std::string::npos) << diverted;
    EXPECT_NE(diverted.find("<callID>" + legs.second + "</callID>"), std::string::npos) << diverted;
}

// MakeCall from 201 to 202: the answer names no call yet; 201's phone rings,
// answered it hears the offer, and after key 1 202 rings. The monitor of 201
// gets the events of the new leg with its callID.
TEST_F(csta_call_control_daemon, make_call_rings_the_own_phone_then_the_destination)
{
    int incoming_201 = env->phone_201.count("CALL_INCOMING"), incoming_202 = env->phone_202.count("CALL_INCOMING");
    EXPECT_EQ(env->request(element("MakeCall", "<callingDevice>201@dom.test</callingDevice>"
                                               "<calledDirectoryNumber>202</calledDirectoryNumber>")),
              "0002|" + declaration + "<MakeCallResponse xmlns=\"" + ed4 + "\"><callingDevice><callID></callID>"
              "<deviceID>201@dom.test</deviceID></callingDevice></MakeCallResponse>\r");
    ASSERT_TRUE(wait_more(env->phone_201, "CALL_INCOMING", incoming_201)) << env->log_text();
    std::string leg = env->wait_call_id(log_mark, "201@dom.test", "alerting");
    ASSERT_NE(leg, "");
    EXPECT_TRUE(wait_until([&] { return env->events_since(event_mark).find("<callID>" + leg + "</callID>") !=
                                        std::string::npos; }, 10)) << env->events_since(event_mark);
    int established = env->phone_201.count("CALL_ESTABLISHED");
    EXPECT_TRUE(env->phone_201.answer());
    EXPECT_TRUE(wait_more(env->phone_201, "CALL_ESTABLISHED", established)) << env->phone_201.control_text();
    // The offer plays; the key confirms it.
    EXPECT_TRUE(wait_until([&] {
        env->phone_201.send_key("1");
        return env->phone_202.count("CALL_INCOMING") > incoming_202;
    }, 20)) << env->log_text();
}

// MakeCall with autoOriginate "DONOTPROMPT" rings 201's phone with the
// intercom tone's auto-answer header and, once it answers, 202 at once. A
// number holding CR LF and ">" stays inside the URI's user part.
TEST_F(csta_call_control_daemon, make_call_without_prompt_rings_with_auto_answer_then_the_destination)
{
    int incoming_201 = env->phone_201.count("CALL_INCOMING"), incoming_202 = env->phone_202.count("CALL_INCOMING");
    size_t output_mark = env->phone_201.output().size();
    std::vector<std::string> got = env->replies({env->raw_step(
        element("MakeCall", "<callingDevice>201@dom.test</callingDevice><autoOriginate>DONOTPROMPT</autoOriginate>"
                            "<calledDirectoryNumber>202>\r\nX-Injected: 1</calledDirectoryNumber>"))});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].rfind("0002|" + declaration + "<MakeCallResponse ", 0), 0u) << got[0];
    ASSERT_TRUE(wait_more(env->phone_201, "CALL_INCOMING", incoming_201)) << env->log_text();
    std::string invite = env->phone_201.output().substr(output_mark);
    EXPECT_NE(invite.find("Answer-Mode: Auto"), std::string::npos) << invite;
    EXPECT_EQ(invite.find("\nX-Injected"), std::string::npos) << invite;
    hang_up_all();
    // A plain number: 202 is called as soon as 201 answers.
    incoming_201 = env->phone_201.count("CALL_INCOMING");
    EXPECT_EQ(env->request(element("MakeCall", "<callingDevice>201@dom.test</callingDevice><autoOriginate>"
                                               "DONOTPROMPT</autoOriginate><calledDirectoryNumber>202"
                                               "</calledDirectoryNumber>")).rfind(
                  "0002|" + declaration + "<MakeCallResponse ", 0), 0u);
    ASSERT_TRUE(wait_more(env->phone_201, "CALL_INCOMING", incoming_201)) << env->log_text();
    EXPECT_TRUE(env->phone_201.answer());
    EXPECT_TRUE(wait_more(env->phone_202, "CALL_INCOMING", incoming_202)) << env->log_text();
}

}  // namespace csta_call_control_daemon_test
