// tests/provisioning/definitions_daemon_test.cpp -- the provisioning
// definitions of a running daemon, from outside: the built-in files fill the
// status dump's lists and the pnp_parms rows, a pnp.xml in html/ changes
// them over restarts, a phone named in ringtones.xml rings with its tone's
// header, and a profile subscription gets its entry's URL.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/common/chromium_page.h"
#include "tests/common/http_answer.h"
#include "tests/common/line_daemon_client.h"
#include "tests/common/ports.h"
#include "tests/common/row_files.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/test_paths.h"
#include "tests/common/wait_until.h"
#include "tests/common/xmllint_output.h"

namespace definitions_daemon_test {

// Runs a real daemon in a scratch directory and checks what it makes of its definition files.
// SetUp writes rows, settings and an empty html/ folder but starts nothing, so that each test can
// first put its own pnp.xml or page in place and then call start_daemon. Results are read back
// along several paths: the control connection's dump, the row files on disk, the messages logged
// by sipp peers, and pages fetched by curl or Chromium. Files in the directory outlive
// restart_daemon, which lets a test follow one row through several definitions.
class definitions_daemon : public line_daemon_test {
protected:
    // Set by start_daemon and needed by restart_daemon to stop the right process; -1 until the
    // first start.
    pid_t daemon = -1;

    void SetUp() override
    {
        line_daemon_test::SetUp();
        use_line_daemon("status_dump_daemon", "PBX_STATUS_DUMP_DAEMON_PORT");
        write_domain_rows(dir, 1, "localhost", {{"camp_enabled", "false"}});
        write_account_rows(dir, 41, 1, "extensions", "41");
        write_account_rows(dir, 42, 1, "extensions", "42");
        write_settings("<log_level>9</log_level><allow_empty_passwords>true</allow_empty_passwords>"
                       "<codec_preference>0</codec_preference>");
        mkdir((dir + "/html").c_str(), 0700);
    }

    // The ASSERT leaves only this helper when the SIP ports do not open within 20 seconds; the
    // calling test records the failure but runs on.
    void start_daemon()
    {
        daemon = start(foreground_args());
        connect_control(20);
        ASSERT_TRUE(wait_sip_ports(sip_port, 20)) << err();
    }

    // The control connection belongs to the old process, so it is closed before the stop and
    // opened anew by start_daemon. Row files and html/ are left as they are.
    void restart_daemon()
    {
        close_control();
        stop(daemon);
        start_daemon();
    }

    // The status dump's line of the label: its value.
    std::string dump_value(const std::string& label)
    {
        std::string answer = ask("dump");
        std::string text;
        // The dump arrives as hex digits after five leading characters: "0d0a" there becomes CR
        // LF. A single digit left at the end is dropped, and a pair that starts with no hex digit
        // makes stoi throw.
        for (size_t i = 5; i + 1 < answer.size(); i += 2)
            text += (char)std::stoi(answer.substr(i, 2), nullptr, 16);
        // The line break in front makes the label match only from the start of a line, so "pnp_ua"
        // cannot be found inside a longer label. A label on the very first line would not be
        // found.
        size_t at = text.find("\r\n" + label + ": ");
        if (at == std::string::npos)
            return "<missing>";
        // Skips the label and the four characters around it: CR, LF, colon and space.
        at += label.size() + 4;
        return text.substr(at, text.find("\r\n", at) - at);
    }

    // The pnp_parms row files' cells of the parameter: "value/active/display/vendor".
    std::string parameter(const std::string& name)
    {
        // Looks at ids 1 to 49 only and takes the first row with the name. It reads the files, not
        // the daemon's memory, so callers poll with wait_until after a start until the rows have
        // been written.
        for (int id = 1; id < 50; id++)
            if (row_file_cell(dir, "pnp_parms", id, "name") == name)
                return row_file_cell(dir, "pnp_parms", id, "value") + "/" +
                       row_file_cell(dir, "pnp_parms", id, "active") + "/" +
                       row_file_cell(dir, "pnp_parms", id, "display") + "/" +
                       row_file_cell(dir, "pnp_parms", id, "vendor");
        return "";
    }

    std::string folder(const std::string& name)
    {
        // The folder is made beside the daemon's directory, not in it: with dir "/a/work" and name
        // "x" it is "/a/x". The result of mkdir is ignored, so an existing folder is simply used
        // again.
        std::string f = dir.substr(0, dir.rfind('/')) + "/" + name;
        mkdir(f.c_str(), 0700);
        return f;
    }

    // 42's phone, registered with the User-Agent, answers one call from 41;
    // the INVITE it received.
    std::string invite_to_phone(const std::string& user_agent, const std::string& name)
    {
        std::string phone_folder = folder(name + "-phone");
        // The port is picked here because two processes need it: the phone listens on it, and the
        // registration names it as the contact to ring.
        int phone_port = free_tcp_udp_port();
        pid_t phone = sipp_start("tests/frame/scenarios/uas_answering_a_long_held_call.xml", phone_port, phone_folder);
        std::string register_folder = folder(name + "-register");
        pid_t registering =
            sipp_start("tests/provisioning/scenarios/register_named_phone.xml", free_tcp_udp_port(), register_folder,
                       sip_port,
                       {"-key", "phone_port", std::to_string(phone_port), "-key", "user_agent", user_agent, "-key",
                        "ext", "42"});
        // Waits for the registration to end before the caller starts; a call placed earlier could
        // find no contact for 42.
        EXPECT_EQ(sipp_exit_code(registering, 30), 0) << slurp_file(register_folder + "/sipp.txt");
        std::string caller_folder = folder(name + "-caller");
        // sipp's -d sets the length in milliseconds of pauses that name none of their own, so the
        // call is held for 200 ms.
        pid_t caller = sipp_start_with("tests/frame/scenarios/uac_call_held_for_the_default_pause.xml",
                                       free_tcp_udp_port(), caller_folder, sip_port, {"-d", "200"});
        EXPECT_EQ(sipp_exit_code(caller, 60), 0) << sipp_messages(caller_folder) << log_text();
        EXPECT_EQ(sipp_exit_code(phone, 60), 0) << sipp_messages(phone_folder);
        std::string messages = sipp_messages(phone_folder);
        // Takes the first INVITE up to the empty line that ends its headers, or the rest of the
        // log when there is none. An empty result means that the phone was never rung, which the
        // tests assert on first.
        size_t begin = messages.find("INVITE sip:");
        return begin == std::string::npos ? "" : messages.substr(begin, messages.find("\n\n", begin) - begin);
    }

    static std::string header(const std::string& message, const std::string& name)
    {
        // Matches the whole name at the start of a line, in the given case only. A missing header
        // and one with an empty value both give "".
        size_t at = message.find("\n" + name + ": ");
        if (at == std::string::npos)
            return "";
        at += name.size() + 3;
        return message.substr(at, message.find_first_of("\r\n", at) - at);
    }
};

TEST_F(definitions_daemon, built_in_lists_and_parameters_then_a_pnp_xml_of_the_administrator)
{
    start_daemon();
    // A missing label yields "<missing>", on which stoi throws, so that fails the test as well.
    for (const char* label : {"ringtone_entries", "pnp_entries", "pnp_ua"})
        EXPECT_GT(std::stoi(dump_value(label)), 0) << label;
    EXPECT_TRUE(wait_until([&] { return parameter("orva_admin_port") == "80/true/Phone web port/orva"; }, 10))
        << parameter("orva_admin_port");
    // Nothing stands before the first slash because this parameter's value is empty.
    EXPECT_EQ(parameter("orva_ntp_server"), "/true/Time server/orva");

    // Without the parameter its row stays inactive with its value; back in
    // the file it is active again with the value untouched.
    write_text_file(dir + "/html/pnp.xml",
                    "<plug-and-play><http><ua>^only</ua></http><file name=\"orva_common.cfg\"><vendor>orva</vendor>"
                    "<parameter name=\"orva_ntp_server\"><value>x</value><display>Y</display></parameter>"
                    "</file></plug-and-play>");
    restart_daemon();
    // The file holds a single ua element, so a count of 1 shows that it replaced the built-in list
    // instead of adding to it.
    EXPECT_EQ(dump_value("pnp_ua"), "1");
    EXPECT_TRUE(wait_until([&] { return parameter("orva_admin_port") == "80/false/Phone web port/orva"; }, 10))
        << parameter("orva_admin_port");
    // The file offers the value x and the display Y, yet the row keeps its empty value and "Time
    // server": a row that already exists is not overwritten.
    EXPECT_EQ(parameter("orva_ntp_server"), "/true/Time server/orva");

    // Two ua elements stand under the capitalised root, so a reader that ignored case would report
    // 2 below, not 0.
    write_text_file(dir + "/html/pnp.xml", "<Plug-And-Play><http><ua>^a</ua><ua>^b</ua></http></Plug-And-Play>");
    restart_daemon();
    EXPECT_EQ(dump_value("pnp_ua"), "0") << "a root in capitals reads nothing";
    EXPECT_EQ(parameter("orva_admin_port"), "80/false/Phone web port/orva") << "and marks nothing";

    // With the file gone the built-in definitions apply again, and the row turns active with the
    // value 80 it kept throughout.
    unlink((dir + "/html/pnp.xml").c_str());
    restart_daemon();
    EXPECT_TRUE(wait_until([&] { return parameter("orva_admin_port") == "80/true/Phone web port/orva"; }, 10))
        << parameter("orva_admin_port");
}

TEST_F(definitions_daemon, a_phone_named_in_ringtones_xml_rings_with_the_internal_tone)
{
    start_daemon();
    std::string named = invite_to_phone("orva D6x 2.1.0", "named");
    ASSERT_FALSE(named.empty()) << log_text();
    std::string alert = header(named, "Alert-Info");
    // rfind with position 0 tests only the beginning, so the header must open with the caller's
    // address.
    EXPECT_EQ(alert.rfind("<sip:41@", 0), 0u) << named;
    EXPECT_NE(alert.find(">;info=internal;to=\"sip:42@"), std::string::npos) << named;
    // A brace left over would mean that a placeholder of the tone's header was sent unfilled.
    EXPECT_EQ(alert.find('{'), std::string::npos) << named;

    // The second run registers 42 again from a new port and uses its own folder names, which keeps
    // its log apart from the first phone's.
    std::string unnamed = invite_to_phone("NoSuchPhone/1.0", "unnamed");
    ASSERT_FALSE(unnamed.empty()) << log_text();
    for (const char* name : {"Alert-Info", "Call-Info", "Answer-Mode"})
        EXPECT_EQ(header(unnamed, name), "") << name << "\n" << unnamed;
}

TEST_F(definitions_daemon, a_profile_subscription_gets_the_url_of_its_entry)
{
    // Vendor, model and version are regular expressions: the vendor must be exactly acme, the
    // model begin with m and the version with "1.". The braces in the URL are filled in per
    // subscription.
    write_text_file(dir + "/html/pnp.xml",
                    "<plug-and-play><file name=\"acme.cfg\"><pattern>acme.cfg</pattern>"
                    "<pnp-vendor>^acme$</pnp-vendor><pnp-model>^m</pnp-model><pnp-version>^1\\.</pnp-version>"
                    "<pnp-url>http://{ip-adr}:{http-port}/prov/acme-{mac}.cfg</pnp-url>"
                    "<pnp-content-type>application/url</pnp-content-type></file></plug-and-play>");
    // Profile subscriptions are answered only with this switch on.
    write_settings("<log_level>9</log_level><sip_mcast_net>true</sip_mcast_net>");
    start_daemon();
    std::string phone_folder = folder("subscriber");
    pid_t phone = sipp_start("tests/provisioning/scenarios/subscribe_ua_profile.xml", free_tcp_udp_port(),
                             phone_folder, sip_port);
    EXPECT_EQ(sipp_exit_code(phone, 30), 0) << sipp_messages(phone_folder) << log_text();
    std::string messages = sipp_messages(phone_folder);
    EXPECT_NE(messages.find("http://127.0.0.1:" + std::to_string(http_port) + "/prov/acme-000413A1B2C3.cfg"),
              std::string::npos)
        << messages;
    EXPECT_NE(messages.find("Content-Type: application/url"), std::string::npos) << messages;
}

// A page of the administrator's in html/ (served at "/" as the login page)
// that shows the two selects.
TEST_F(definitions_daemon, the_settings_selects_offer_the_tones_and_plans)
{
    write_text_file(dir + "/html/login.htm",
                    "<!DOCTYPE html>\n<html><head><title>Selects</title></head><body><form>\n"
                    "{ssi list_melodies ring_description}\n"
                    "{ssi list_dialplans domains:dial_plan:domain none}\n"
                    "</form></body></html>\n");
    start_daemon();
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();
    std::string url = "http://127.0.0.1:" + std::to_string(http_port) + "/login.htm";
    // The first visit makes the session and comes back to the page.
    http_answer first = curl_answer("'" + url + "'");
    // Sends back the cookie of the first answer, so that this request belongs to the session and
    // gets the page itself with status 200.
    http_answer page = curl_answer("-H 'Cookie: session=" + first.session_cookie() + "' '" + url + "'");
    std::string body = page.body();
    ASSERT_EQ(page.status(), "HTTP/1.1 200 Ok") << page.head();
    EXPECT_NE(body.find("<select id=\"ring_description\" name=\"ring_description\" class=\"cCombo\">"
                        "<option value=\"bellcore-dr3\">bellcore-dr3</option>\r\n"
                        "<option value=\"external\">external</option>\r\n"
                        "<option value=\"internal\">internal</option>\r\n</select>"),
              std::string::npos)
        << body;
    // Unlike the tones, the plans begin with an empty option. The expected text stops before the
    // closing tag because more plans follow: four options are listed here, and the browser counts
    // six below.
    EXPECT_NE(body.find("<select id=\"dial_plan\" name=\"dial_plan\" class=\"cCombo\"><option value=\"\"></option>\r\n"
                        "<option value=\"default\">default</option>\r\n"
                        "<option value=\"north america\">north america</option>\r\n"
                        "<option value=\"germany\">germany</option>\r\n"),
              std::string::npos)
        << body;
    EXPECT_EQ(xmllint_output(dir, body, "--html --noout"), "exit=0");

    chromium_view view = chromium_open(url,
                                       {"--script=document.getElementById(\"ring_description\").options.length",
                                        "--script=document.getElementById(\"dial_plan\").options.length"},
                                       "selects.png");
    // Checked before the script results, which mean nothing if the page failed to open.
    ASSERT_EQ(view.value("error"), "") << view.output;
    EXPECT_EQ(view.value("script document.getElementById(\"ring_description\").options.length"), "3") << view.output;
    EXPECT_EQ(view.value("script document.getElementById(\"dial_plan\").options.length"), "6") << view.output;
}

}  // namespace definitions_daemon_test
