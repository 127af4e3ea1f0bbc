// The two console pages of a started pbx in headless Chromium
// (console_pages_browser.py, one browser per run): 201 logs in as a console
// and watches "20*" on usr_monitor.htm; sipsak registers 202, the Basic
// one-shot sets 203's do-not-disturb, a sipp call 202 to 203 comes and goes,
// and 202 parks a held call with "*85": each shows on the tiles without a
// reload, one waccalls request open at a time, a hostile first name stays
// text. Then 201 as a user opens wac.htm from the sub-menu: its list, filter,
// arrow keys and Enter, and a call control that the server runs and that
// fails, 201 having no phone to ring. With
// the console switched off the monitor shows the notice and asks at most
// twice a minute. Last, a run of calls 202 to 203 one every 7 s: the
// monitor shows every one of them, with one waccalls request open at a time.
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <sstream>

#include "tests/common/chromium_page.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/ports.h"
#include "tests/common/row_files.h"
#include "tests/common/sipp_peer.h"

namespace console_pages_browser_daemon_test {

const char* const hostile_name = "<img src=x onerror=alert(1)>";

class console_pages_browser_daemon : public daemon_test {
protected:
    std::string base() { return "http://127.0.0.1:" + std::to_string(http_port); }

    // localhost: 201 (console and user, watching "20*", WAC in its menu),
    // 202 (no SIP password, orbit 701 for its parking), 203 (its phone
    // registers), 204 with a hostile first name, 205.
    void start_console(const std::string& extra)
    {
        write_domain_rows(dir, 1, "localhost", {{"code_park", "*85"}, {"code_retrieve", "*86"}});
        write_account_rows(dir, 201, 1, "extensions", "201",
                           {{"web_pass", "pw201"}, {"pacusers", "20*"}, {"show_wac", "true"}});
        write_account_rows(dir, 202, 1, "extensions", "202", {{"web_pass", "pw202"}, {"orbits", "701"}});
        write_account_rows(dir, 203, 1, "extensions", "203",
                           {{"web_pass", "pw203"}, {"password", "pw203"}, {"dnd", "false"}});
        write_account_rows(dir, 204, 1, "extensions", "204", {{"first_name", hostile_name}});
        write_account_rows(dir, 205, 1, "extensions", "205", {{"first_name", "Eve"}});
        write_account_rows(dir, 261, 1, "orbits", "701", {{"name", "Orbit 701"}});
        write_settings("<log_level>9</log_level><allow_empty_passwords>true</allow_empty_passwords>"
                       "<codec_preference>8</codec_preference><ring180>true</ring180>" + extra);
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
        ASSERT_TRUE(wait_sip_ports(sip_port, 20)) << err();
    }

    std::string folder(const std::string& name)
    {
        std::string path = dir.substr(0, dir.rfind('/')) + "/" + name;
        mkdir(path.c_str(), 0700);
        return path;
    }

    // A shell command line of one sipp run in its folder.
    std::string sipp_line(const std::string& name, const std::string& scenario, int port,
                          const std::vector<std::string>& extra)
    {
        std::string line = "cd '" + folder(name) + "' && ";
        for (const std::string& a : sipp_call_args(scenario, port))
            line += "'" + a + "' ";
        for (const std::string& a : extra)
            line += "'" + a + "' ";
        return line + "127.0.0.1:" + std::to_string(sip_port) + " > sipp.txt 2>&1";
    }

    // The requests logged with the text, counting those that the log folds
    // into "Last message repeated N times" (N counts the first as well).
    int logged_requests(const std::string& text)
    {
        std::istringstream log(log_text());
        int n = 0;
        bool last_matched = false;
        const std::string repeated = "Last message repeated ";
        for (std::string line; std::getline(log, line);) {
            size_t at = line.find(repeated);
            if (at != std::string::npos) {
                if (last_matched)
                    n += std::stoi(line.substr(at + repeated.size())) - 1;
                continue;
            }
            last_matched = line.find(text) != std::string::npos;
            n += last_matched;
        }
        return n;
    }

    // The run of calls: PBX_CONSOLE_LOAD_CALLS calls (default 3; 17 make the
    // two-minute run), one every 7 s, each held 4 s: a gap between two calls
    // that the tile must show.
    static int load_calls()
    {
        const char* calls = getenv("PBX_CONSOLE_LOAD_CALLS");
        return calls != nullptr && atoi(calls) > 0 ? atoi(calls) : 3;
    }

    std::string run_browser(const std::string& args)
    {
        return command_output("/usr/bin/python3 '" + std::string(PBX_SOURCE_DIR) +
                              "/tests/webcontent/console_pages_browser.py' --base '" + base() +
                              "' --console 201@localhost --password pw201 --shots '" + test_output_directory() + "' " +
                              args + " 2>&1");
    }
};

TEST_F(console_pages_browser_daemon, the_monitor_and_wac_follow_the_watched_extensions)
{
    start_console("");
    // 203's phone: registered once, then answering the calls.
    int phone_port = free_tcp_udp_port();
    pid_t registering = sipp_start("tests/calls/scenarios/register_phone.xml", phone_port, folder("register-203"),
                                   sip_port, {"-key", "user", "203", "-au", "203", "-ap", "pw203"});
    ASSERT_EQ(sipp_exit_code(registering, 30), 0) << slurp_file(folder("register-203") + "/sipp.txt");
    // The call that ends with a BYE, the one parked and the run of calls.
    int calls = 2 + load_calls();
    pid_t phone = sipp_start("tests/calls/scenarios/uas_answering_pcma.xml", phone_port, folder("phone-203"), 0,
                             {"-key", "rtp_port", std::to_string(free_tcp_udp_port()), "-m", std::to_string(calls),
                              "-timeout", std::to_string(120 + 10 * calls) + "s"});
    ASSERT_GT(phone, 0);
    std::string call = sipp_line("caller-202", "tests/webcontent/scenarios/uac_call_then_bye.xml",
                                 free_tcp_udp_port(), {"-key", "caller", "202", "-key", "callee", "203"});
    std::string park = sipp_line("parker-202", "tests/webcontent/scenarios/uac_hold_and_park.xml",
                                 free_tcp_udp_port(),
                                 {"-key", "caller", "202", "-key", "callee", "203", "-key", "refer_to", "*85"});
    std::string load = sipp_line("load-202", "tests/webcontent/scenarios/uac_call_then_bye.xml", free_tcp_udp_port(),
                                 {"-key", "caller", "202", "-key", "callee", "203", "-m", std::to_string(load_calls()),
                                  "-r", "1", "-rp", "7000", "-timeout", std::to_string(7 * load_calls() + 30) + "s"});
    std::string sipsak = "timeout 20 sipsak -U -vvv -x 3600 -l " + std::to_string(free_tcp_udp_port()) +
                         " -u 202 -s sip:202@localhost -p 127.0.0.1:" + std::to_string(sip_port) + " -H 127.0.0.1";
    auto dnd = [this](const char* value) {
        return "curl -s -o /dev/null -u 203@localhost:pw203 '" + base() +
               "/usr_index.htm?auth=basic&name=dnd&value=" + value + "'";
    };
    std::string output = run_browser("--register '" + sipsak + "' --dnd-on \"" + dnd("true") + "\" --dnd-off \"" +
                                     dnd("false") + "\" --call \"" + call + "\" --park \"" + park +
                                     "\" --load \"" + load + "\" --load-calls " + std::to_string(load_calls()) +
                                     " --user 201@localhost --user-password pw201");
    stop(phone);
    std::map<std::string, std::string> lines = chromium_output_lines(output);
    ASSERT_EQ(lines.count("error"), 0u) << output;

    EXPECT_EQ(lines["monitor url"], base() + "/usr_monitor.htm") << output;
    EXPECT_EQ(lines["tiles"], "202 203 204 205") << "not 201 itself: " << output;
    EXPECT_EQ(lines["hostile name"], hostile_name) << output;
    EXPECT_EQ(lines["images in tiles"], "0") << output;
    EXPECT_EQ(lines["alert"], "none") << output;
    EXPECT_EQ(lines["tile focused"], "203") << output;
    EXPECT_EQ(lines["tile menu"], "Call") << output;
    EXPECT_EQ(lines["tile menu closed"], "True") << output;
    ASSERT_NE(lines["registered after"].find('.'), std::string::npos) << output;
    EXPECT_LT(std::stod(lines["registered after"]), 2.0) << output;
    EXPECT_EQ(lines["dnd shown"], "True") << output;
    EXPECT_EQ(lines["dnd off shown"], "True") << output;
    EXPECT_EQ(lines["call shown"].rfind("True 202=", 0), 0u) << output;
    EXPECT_NE(lines["call shown"].find("203"), std::string::npos) << output;
    EXPECT_EQ(lines["call gone"], "True") << output << slurp_file(folder("caller-202") + "/sipp.txt");
    EXPECT_EQ(lines["call exit"], "0") << output << slurp_file(folder("caller-202") + "/sipp.txt");
    EXPECT_EQ(lines["park shown"], "True") << output;
    EXPECT_EQ(lines["parked"], "True") << output << slurp_file(folder("parker-202") + "/sipp-messages.txt")
                                       << slurp_file(folder("phone-203") + "/sipp-messages.txt");
    EXPECT_EQ(lines["park exit"], "0") << output << slurp_file(folder("parker-202") + "/sipp.txt");
    EXPECT_EQ(lines["load exit"], "0") << output << slurp_file(folder("load-202") + "/sipp.txt");
    EXPECT_EQ(lines["load calls shown"], std::to_string(load_calls())) << output;
    EXPECT_EQ(lines["load most open"], "1") << output;
    EXPECT_EQ(lines["load console errors"], "") << output;
    printf("load history (s, + call shown, - gone): %s; flickers %s\n", lines["load history"].c_str(),
           lines["load flickers"].c_str());
    EXPECT_EQ(lines["reloaded"], "False") << output;
    EXPECT_EQ(lines["most open"], "1") << output;
    EXPECT_EQ(lines["console errors"], "") << output;

    EXPECT_NE(lines["sub menu"].find("wac.htm=WAC"), std::string::npos) << output;
    EXPECT_EQ(lines["wac rows"], "202/registered 203/registered 204/unregistered 205/unregistered") << output;
    EXPECT_EQ(lines["wac hostile name"], hostile_name) << output;
    EXPECT_EQ(lines["wac dnd shown"], "True") << output;
    EXPECT_EQ(lines["filtered"], "204/unregistered") << output;
    EXPECT_EQ(lines["focused"], "203") << "the filter's Down reaches 202, the next Down 203: " << output;
    EXPECT_EQ(lines["menu"], "Call") << output;
    EXPECT_EQ(lines["menu focus"], "call") << output;
    EXPECT_EQ(lines["control result"], "control_failed The request failed.") << output;
    // The search box reaches any extension of the domain, watched or not.
    EXPECT_EQ(lines["monitor search"], "205 205 Call") << output;
    EXPECT_EQ(lines["wac search"].substr(0, 8), "201 202 ") << output;
    EXPECT_NE(lines["wac search"].find(" 201 Call"), std::string::npos) << output;
    EXPECT_EQ(lines["german wac.htm"].substr(0, lines["german wac.htm"].rfind('|')),
              "Vermittlungskonsole|Nebenstelle suchen") << output;
    EXPECT_EQ(lines["german usr_monitor.htm"].substr(0, lines["german usr_monitor.htm"].rfind('|')),
              "Konsolen-Monitor|Nebenstelle suchen") << output;
    for (const char* page : {"german wac.htm", "german usr_monitor.htm"}) {
        std::string state = lines[page].substr(lines[page].rfind('|') + 1);
        EXPECT_TRUE(state == "Angemeldet" || state == "Nicht angemeldet" || state == "Im Gespräch" ||
                    state == "Nicht stören")
            << page << ": " << output;
        EXPECT_EQ(lines[std::string(page) + " errors"], "") << output;
    }
    EXPECT_EQ(lines["wac most open"], "1") << output;
    EXPECT_EQ(lines["wac console errors"], "") << output;
    EXPECT_EQ(lines["request hosts"], "127.0.0.1") << output;
    for (const char* shot : {"monitor screenshot", "wac screenshot"}) {
        std::string png = slurp_file(lines[shot]);
        ASSERT_GT(png.size(), 100u) << shot << output;
        EXPECT_EQ(png.substr(1, 3), "PNG");
        printf("%s: %s\n", shot, lines[shot].c_str());
    }
}

TEST_F(console_pages_browser_daemon, a_switched_off_console_shows_its_notice_and_asks_once_a_minute)
{
    start_console("<web_console_disabled>true</web_console_disabled>");
    std::string output = run_browser("--disabled 65");
    std::map<std::string, std::string> lines = chromium_output_lines(output);
    ASSERT_EQ(lines.count("error"), 0u) << output;
    EXPECT_EQ(lines["monitor url"], base() + "/usr_monitor.htm") << output;
    EXPECT_EQ(lines["disabled notice"], "notice_disabled") << output;
    EXPECT_EQ(lines["requests sent"], "2") << "the first and one more after 60 s: " << output;
    EXPECT_EQ(lines["most open"], "1") << output;
    EXPECT_EQ(lines["console errors"], "") << output;
    EXPECT_EQ(logged_requests("HTTP GET /ajax.htm?action=waccalls"), 2) << log_text();
}

}  // namespace console_pages_browser_daemon_test
