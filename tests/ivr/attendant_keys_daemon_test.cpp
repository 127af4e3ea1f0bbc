// From outside, keys pressed at an auto attendant (account 50) as RFC 4733
// events: extension 41 calls, the daemon answers, 41 sends the keys and waits;
// 42's phone (a sipp phone that rings until cancelled) shows whether the
// keys reached it. A menu key with a destination, a number ended with "#" or
// with three seconds of silence, the star key back to the menu, dial by name
// (42 is Anna, 41 Bob), the version and restore service codes. Then the
// calls that bypass the menu or the screening: the owner calling from a cell
// phone through a trunk, an intercom call (and one to an extension at its
// lines limit), and an extension's cell phone reached through a trunk by its
// cell_time. The prompt files are the build's.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/calls/extension_call_daemon.h"
#include "tests/calls/gateway_trunk.h"
#include "tests/common/rtp_pcap.h"
#include "tests/common/wait_until.h"

namespace attendant_keys_daemon_test {

struct keys_case {
    const char* name;
    row_cells attendant;     // the attendant's columns
    const char* keys;        // sent 400 ms apart
    bool rings;              // 42's phone gets the INVITE
    const char* played;      // a prompt list played to 41 after the keys (empty: none asked)
};

const keys_case keys_cases[] = {
    {"menu_key_with_a_destination", {{"input_1", "1"}, {"code_1", "42"}, {"verify", "false"}}, "1", true, ""},
    {"number_ended_with_pound", {{"completion", "pound"}, {"verify", "false"}}, "42#", true, ""},
    {"number_ended_by_silence", {{"completion", "pound"}, {"verify", "false"}}, "42", true, ""},
    {"star_returns_to_the_menu", {{"completion", "pound"}, {"verify", "false"}}, "4*", false,
     "audio_en/aa_enter_extension_number_pound.wav space20"},
    {"dial_by_name", {{"name_trigger", "0"}}, "0266", true, "audio_en/aa_say_extension.wav audio_en/bi_4.wav audio_en/bi_2.wav"},
    {"version_code", {}, "*#5120943#", false, "audio_en/bi_"},
};

class attendant_keys : public extension_call_daemon_test, public ::testing::WithParamInterface<keys_case> {
protected:
    void prepare_directory() override
    {
        copy_audio();
        write_domain_rows(dir, 1, "localhost");
        write_account_rows(dir, 41, 1, "extensions", "41", {{"first_name", "Bob"}});
        write_account_rows(dir, 42, 1, "extensions", "42", {{"first_name", "Anna"}});
        write_account_rows(dir, 50, 1, "attendants", "50", GetParam().attendant);
    }
};

TEST_P(attendant_keys, the_keys_reach_the_extension_or_the_menu)
{
    const keys_case& c = GetParam();
    std::string phone_folder;
    pid_t phone = start_registered_phone("tests/ivr/scenarios/uas_ringing_until_cancel.xml", phone_folder);
    ASSERT_GT(phone, 0);
    std::string keys = folder() + "/keys.pcap";
    ASSERT_TRUE(write_rtp_keys_pcap(keys, c.keys, 400, 200));
    sipp = sipp_start("tests/ivr/scenarios/uac_keys_at_attendant.xml", sipp_port, folder(), sip_port,
                      {"-key", "to", "50", "-key", "pcap", keys, "-d", "9000", "-mi", "127.0.0.1", "-mp",
                       std::to_string(free_media_port())});

    // Every key reaches the attendant once.
    std::string sent = c.keys;
    for (int i = 0; i < 200 && bus.lines_with("<sns:DialogDTMF>").size() < sent.size(); i++)
        bus.read_for(100);
    EXPECT_EQ(bus.lines_with("<sns:DialogDTMF>").size(), sent.size()) << log_text();
    auto last_key = std::chrono::steady_clock::now();
    if (std::string(c.name) == "number_ended_by_silence") {
        // No "#": three seconds after the last key the press timer gives it.
        ASSERT_TRUE(wait_log("Attendant: Timeout (press)", 6)) << log_text();
        double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - last_key).count();
        EXPECT_NEAR(waited, 3.0, 0.5) << log_text();
    }
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    std::string phone_messages = sipp_messages(phone_folder);
    if (c.rings) {
        EXPECT_EQ(sipp_exit_code(phone, 20), 0) << phone_messages << log_text();
        EXPECT_NE(phone_messages.find("INVITE sip:42@"), std::string::npos) << phone_messages;
    } else {
        stop(phone);
        EXPECT_EQ(phone_messages.find("INVITE sip:42@"), std::string::npos) << phone_messages;
    }
    if (*c.played) {
        bool found = false;
        std::vector<std::string> lists = played();
        for (const std::string& list : lists)
            found = found || list.rfind(c.played, 0) == 0;
        EXPECT_TRUE(found) << c.played << "\n" << log_text();
    }
}

INSTANTIATE_TEST_SUITE_P(cases, attendant_keys, ::testing::ValuesIn(keys_cases),
                         [](const ::testing::TestParamInfo<keys_case>& info) { return info.param.name; });

}  // namespace attendant_keys_daemon_test

namespace attendant_keys_daemon_test {

// The restore code "*#73#" typed by 41: for an administrator extension the
// default configuration is restored, which resets the server core and so
// ends the call with a BYE, and the host is asked to restart (one "reboot"
// line in host-actions.log); for any other extension nothing is restored,
// the host is asked for nothing and the call stays until 41 hangs up.
class attendant_restore_code : public extension_call_daemon_test, public ::testing::WithParamInterface<bool> {
protected:
    std::string extra_settings() const override
    {
        return extension_call_daemon_test::extra_settings() + "<code_restore>*#73#</code_restore>";
    }
    void prepare_directory() override
    {
        copy_audio();
        write_domain_rows(dir, 1, "localhost");
        write_account_rows(dir, 41, 1, "extensions", "41", {{"admin", GetParam() ? "true" : "false"}});
        write_account_rows(dir, 50, 1, "attendants", "50");
    }
};

TEST_P(attendant_restore_code, only_an_administrator_restores)
{
    bool admin = GetParam();
    std::string keys = folder() + "/keys.pcap";
    ASSERT_TRUE(write_rtp_keys_pcap(keys, "*#73#", 400, 200));
    // The administrator's call ends with the daemon's BYE, the other one
    // with the caller's own after six seconds.
    sipp = sipp_start(admin ? "tests/ivr/scenarios/uac_keys_until_bye.xml"
                            : "tests/ivr/scenarios/uac_keys_at_attendant.xml",
                      sipp_port, folder(), sip_port,
                      {"-key", "to", "50", "-key", "pcap", keys, "-d", "6000", "-mi", "127.0.0.1", "-mp",
                       std::to_string(free_media_port())});
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    EXPECT_EQ(count_in_log("Received DTMF"), 5) << log_text();
    EXPECT_EQ(count_in_log("Restoring default configuration"), admin ? 1 : 0) << log_text();
    std::string host_actions = slurp_file(dir + "/host-actions.log");
    if (admin) {
        ASSERT_TRUE(wait_log("Host action requested: reboot", 10)) << log_text();
        // The log line comes before the file's line is written.
        EXPECT_TRUE(wait_until([&] { return slurp_file(dir + "/host-actions.log").find('\n') != std::string::npos; }, 10));
        host_actions = slurp_file(dir + "/host-actions.log");
        // "<date> <time> reboot": one line, the request and nothing else.
        EXPECT_EQ(std::count(host_actions.begin(), host_actions.end(), '\n'), 1) << host_actions;
        EXPECT_EQ(host_actions.size(), std::string("2026-12-15 20:00:00 reboot\n").size()) << host_actions;
        EXPECT_NE(host_actions.find(" reboot\n"), std::string::npos) << host_actions;
    } else {
        EXPECT_EQ(host_actions, "");
        EXPECT_EQ(count_in_log("Host action requested"), 0) << log_text();
        EXPECT_EQ(count_in_log("Reset: emptying the server core"), 0) << log_text();
    }
}

INSTANTIATE_TEST_SUITE_P(cases, attendant_restore_code, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "administrator" : "other_extension");
                         });

}  // namespace attendant_keys_daemon_test

namespace attendant_keys_daemon_test {

// A provider's gateway calls the attendant through trunk "prov" from
// 0301234567, the cell phone of extension 41, which has a mailbox PIN: the
// caller gets 41's cell-phone menu; with VPA turned off for 41, the plain
// welcome.
class attendant_cell_caller : public extension_call_daemon_test, public ::testing::WithParamInterface<bool> {
protected:
    int trunk_port = 0;
    void prepare_directory() override
    {
        copy_audio();
        write_domain_rows(dir, 1, "localhost");
        write_account_rows(dir, 41, 1, "extensions", "41",
                           {{"cell_dis", "0301234567"}, {"mb_pin", "1234"}, {"no_vpa", GetParam() ? "" : "true"}});
        write_account_rows(dir, 50, 1, "attendants", "50");
        trunk_port = free_tcp_udp_port();
        write_gateway_trunk(dir, trunk_port, "50");
    }
};

TEST_P(attendant_cell_caller, the_owner_calling_from_the_cell_phone_gets_its_menu)
{
    bool vpa = GetParam();
    ASSERT_TRUE(wait_log(gateway_trunk_ready_line(trunk_port), 20)) << log_text();
    sipp = sipp_start("tests/trunkcalls/scenarios/uac_trunk_caller.xml", trunk_port, folder(), sip_port,
                      {"-mi", "127.0.0.1", "-mp", std::to_string(free_media_port())});
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    std::vector<std::string> lists = played();
    ASSERT_FALSE(lists.empty()) << log_text();
    if (vpa) {
        EXPECT_EQ(lists[0], "audio_en/aa_outbound.wav audio_en/bi_press_1.wav audio_en/aa_goto_mailbox.wav "
                            "audio_en/bi_press_2.wav audio_en/aa_goto_attendant.wav audio_en/bi_press_3.wav space50")
            << log_text();
        EXPECT_EQ(count_in_log("Received call from cell phone 0301234567, extension 41@localhost"), 1) << log_text();
    } else {
        // A trunk caller waits a second (noise) before the welcome.
        EXPECT_NE(std::find(lists.begin(), lists.end(), "audio_en/aa_welcome_auto.wav space20"), lists.end())
            << log_text();
        for (const std::string& list : lists)
            EXPECT_EQ(list.find("aa_outbound"), std::string::npos) << list;
        EXPECT_EQ(count_in_log("Received call from cell phone 0301234567, but VPA is turned off for extension "
                               "41@localhost"),
                  1)
            << log_text();
    }
}

INSTANTIATE_TEST_SUITE_P(cases, attendant_cell_caller, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "vpa_on" : "vpa_off");
                         });

}  // namespace attendant_keys_daemon_test

namespace attendant_keys_daemon_test {

// 41 dials the domain's intercom code 88 and 42, which its `picom` list
// admits: 42's phone gets the call at once, without the screening that
// 42's `anonymous` "all" asks of other calls; the caller hangs up after two
// seconds.
class attendant_intercom : public extension_call_daemon_test {
protected:
    // A copy of the scenario below tests/ivr/scenarios with every `from`
    // replaced by `to`, written to path; path.
    static std::string rewritten_scenario(const std::string& name, const std::string& from, const std::string& to,
                                          const std::string& path)
    {
        std::string text = slurp_file(std::string(PBX_SOURCE_DIR) + "/tests/ivr/scenarios/" + name);
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        write_text_file(path, text);
        return path;
    }
    void prepare_directory() override
    {
        copy_audio();
        write_domain_rows(dir, 1, "localhost", {{"code_intercom", "88"}, {"camp_enabled", "false"}});
        write_account_rows(dir, 41, 1, "extensions", "41", {{"picom", "42"}});
        write_account_rows(dir, 42, 1, "extensions", "42", {{"anonymous", "all"}});
    }
};

TEST_F(attendant_intercom, the_phone_rings_without_screening)
{
    std::string phone_folder;
    pid_t phone = start_registered_phone("tests/ivr/scenarios/uas_ringing_until_cancel.xml", phone_folder);
    ASSERT_GT(phone, 0);
    std::string scenario = rewritten_scenario("uac_extension_call_cancelled.xml", "sip:42@localhost",
                                              "sip:8842@localhost", folder() + "/intercom.xml");
    sipp = sipp_start(scenario, sipp_port, folder(), sip_port, {"-d", "2000"});
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    EXPECT_EQ(sipp_exit_code(phone, 20), 0) << slurp_file(phone_folder + "/sipp.txt") << log_text();
    std::string phone_messages = sipp_messages(phone_folder);
    int invites = 0;
    for (size_t at = phone_messages.find("INVITE sip:42@"); at != std::string::npos;
         at = phone_messages.find("INVITE sip:42@", at + 1))
        invites++;
    EXPECT_EQ(invites, 1) << phone_messages;
    for (const std::string& list : played())
        EXPECT_EQ(list.find("aa_say_name"), std::string::npos) << "no screening\n" << log_text();
}

// 42 with a `lines` limit of one is already in a call (it called auto
// attendant 50, which holds it in its menu): 41's intercom call to 42 gets
// the busy handling instead; 42 has no mailbox, so 41 is refused with 486
// and 42's phone is never rung.
class attendant_intercom_busy : public attendant_intercom {
protected:
    void prepare_directory() override
    {
        copy_audio();
        write_domain_rows(dir, 1, "localhost", {{"code_intercom", "88"}, {"camp_enabled", "false"}});
        write_account_rows(dir, 41, 1, "extensions", "41", {{"picom", "42"}});
        write_account_rows(dir, 42, 1, "extensions", "42", {{"lines", "1"}, {"mb_enable", "false"}});
        write_account_rows(dir, 50, 1, "attendants", "50");
    }
};

TEST_F(attendant_intercom_busy, a_callee_at_its_lines_limit_gets_the_busy_handling)
{
    std::string phone_folder;
    pid_t phone = start_registered_phone("tests/ivr/scenarios/uas_ringing_until_cancel.xml", phone_folder);
    ASSERT_GT(phone, 0);
    // 42's own call, at the attendant's menu until the test ends.
    std::string busy_folder = folder() + "/busy";
    mkdir(busy_folder.c_str(), 0700);
    std::string scenario = rewritten_scenario("uac_calls_auto_attendant.xml", "sip:41@", "sip:42@",
                                              busy_folder + "/calls_attendant.xml");
    pid_t busy = sipp_start(scenario, free_tcp_udp_port(), busy_folder, sip_port,
                            {"-key", "to", "50", "-mi", "127.0.0.1", "-mp", std::to_string(free_media_port())});
    ASSERT_GT(busy, 0);
    ASSERT_TRUE(wait_log("Play audio_en/aa_welcome_auto.wav", 20)) << log_text();

    sipp = sipp_start("tests/ivr/scenarios/uac_extension_call_refused.xml", sipp_port, folder(), sip_port,
                      {"-key", "from", "41", "-key", "to", "8842"});
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    bool refused_busy = false;
    for (const std::string& message : received())
        refused_busy = refused_busy || message.rfind("SIP/2.0 486 ", 0) == 0;
    EXPECT_TRUE(refused_busy) << failure_text();
    EXPECT_EQ(count_in_log("Extension 42 has already maximum number of calls"), 1) << log_text();
    stop(busy);
    stop(phone);
    EXPECT_EQ(sipp_messages(phone_folder).find("INVITE sip:42@"), std::string::npos) << sipp_messages(phone_folder);
}

}  // namespace attendant_keys_daemon_test

namespace attendant_keys_daemon_test {

struct cell_case {
    const char* name;
    const char* cell_time;   // 42's
    bool cell_rings;         // the provider gets the cell phone's INVITE
    bool delayed;            // through the "cell" timer
};

const cell_case cell_cases[] = {
    {"at_once", "0", true, false},
    {"after_three_seconds", "3", true, true},
    {"never", "", false, false},
};

// 41 calls 42, whose phone rings until 41 gives up after six seconds; 42's
// cell phone 0401234567 is reached through trunk "prov", whose provider is a
// sipp phone that rings until cancelled.
class attendant_cell_phone : public extension_call_daemon_test, public ::testing::WithParamInterface<cell_case> {
protected:
    int trunk_port = 0;
    void prepare_directory() override
    {
        copy_audio();
        trunk_port = free_tcp_udp_port();
        write_domain_rows(dir, 1, "localhost", {{"default_dialplan", "1"}});
        write_account_rows(dir, 41, 1, "extensions", "41");
        write_account_rows(dir, 42, 1, "extensions", "42",
                           {{"cell_dis", "0401234567"}, {"cell_time", GetParam().cell_time}, {"mb_enable", "false"}});
        write_row_file(dir, "trunks", 1,
                       {{"name", "prov"}, {"type", "gateway"}, {"domain", "1"},
                        {"reg_registrar", "127.0.0.1:" + std::to_string(trunk_port)}});
        write_row_file(dir, "dial_plan", 1, {{"name", "Out"}, {"domain", "1"}});
        write_row_file(dir, "dial_plan_entry", 1,
                       {{"id", "1"}, {"preference", "10"}, {"trunk", "1"}, {"pattern", "0*"}, {"replacement", "0*"}});
    }
};

TEST_P(attendant_cell_phone, the_cell_phone_rings_by_cell_time)
{
    const cell_case& c = GetParam();
    std::string phone_folder;
    pid_t phone = start_registered_phone("tests/ivr/scenarios/uas_ringing_until_cancel.xml", phone_folder);
    ASSERT_GT(phone, 0);
    std::string provider_folder = folder() + "/prov";
    mkdir(provider_folder.c_str(), 0700);
    pid_t provider = sipp_start_with("tests/trunkcalls/scenarios/uas_phone_rings_until_cancelled.xml", trunk_port,
                                     provider_folder, 0, {"-mp", std::to_string(free_media_port())});
    ASSERT_GT(provider, 0);
    sipp = sipp_start("tests/ivr/scenarios/uac_extension_call_cancelled.xml", sipp_port, folder(), sip_port,
                      {"-d", "6000"});
    if (c.delayed) {
        // The phone's ringing (its 180 reaches the application), then the
        // cell phone three seconds after the ringing began.
        for (int i = 0; i < 100 && bus.lines_with("<Code>180</Code>").empty(); i++)
            bus.read_for(100);
        auto ringing = std::chrono::steady_clock::now();
        ASSERT_TRUE(wait_log("Attendant: Timeout (cell)", 6)) << log_text();
        double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - ringing).count();
        EXPECT_NEAR(waited, 3.0, 0.5) << log_text();
    }
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    EXPECT_EQ(sipp_exit_code(phone, 20), 0) << slurp_file(phone_folder + "/sipp.txt") << log_text();
    if (c.cell_rings)
        EXPECT_EQ(sipp_exit_code(provider, 20), 0) << slurp_file(provider_folder + "/sipp.txt") << log_text();
    else
        stop(provider);
    std::string provider_messages = sipp_messages(provider_folder);
    EXPECT_EQ(provider_messages.find("INVITE sip:0401234567@") != std::string::npos, c.cell_rings)
        << provider_messages << log_text();
    EXPECT_EQ(count_in_log("Attendant: Timeout (cell)"), c.delayed ? 1 : 0) << log_text();
}

INSTANTIATE_TEST_SUITE_P(cases, attendant_cell_phone, ::testing::ValuesIn(cell_cases),
                         [](const ::testing::TestParamInfo<cell_case>& info) { return info.param.name; });

}  // namespace attendant_keys_daemon_test
