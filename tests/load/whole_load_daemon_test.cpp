// The features scenario's daemon under load for a minute with the shipped
// settings: 200 phones (sipp) registered with Digest, 50 calls with RTP both
// ways at any time (the trunk's provider, sipp, calls the phones; each call
// lasts 20 s and a new one starts as one ends), and the system administrator
// reloading the active-calls page every second. No call may fail (a 501
// "CPU limit exceeded" counts as one), no page may be an error, and the
// daemon's resident memory may grow by less than 10 % over the last 30 s.
//
// A correctness test, not a speed goal. It runs in the g++ Release tree only:
// under ASan every freed block waits in the quarantine (256 MB) before it is
// reused, so the resident size grows with the load for minutes whatever the
// daemon does, and the sanitizer's slower packet path pushes the RTP thread's
// load meter towards the shipped 50 % limit on a busy two-core machine.
//
// The calls come from the trunk because sipp answers a Digest challenge with
// the uri of the remote address (or the one -auth_uri fixes for the run),
// while the daemon rightly wants the request's URI: one sipp cannot call many
// numbers as an extension.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_sipp.h"
#include "tests/common/features_scenario.h"
#include "tests/common/capture_file.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/tshark_capture.h"

namespace whole_load_daemon_test {

#if defined(__SANITIZE_ADDRESS__) || defined(PBX_SANITIZER_TREE)
const bool under_asan = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
const bool under_asan = true;
#else
const bool under_asan = false;
#endif
#else
const bool under_asan = false;
#endif

const int phone_count = 200;
const int first_phone = 1000;        // numbers 1000-1199
const int calls_at_once = 50;
const int call_seconds = 20;
const int load_seconds = 60;
const int measured_growth_seconds = 30;
const std::string admin_password = "Load-Admin-1";

std::string password_of_phone(int number)
{
    return "Load-" + std::to_string(number);
}

// The document's rows of the phones' extensions, in rows of their own.
std::string phone_entries()
{
    std::string rows;
    for (int i = 0; i < phone_count; i++) {
        std::string row = std::to_string(101 + i), number = std::to_string(first_phone + i);
        rows += "  <SetEntry table=\"users\" row=\"" + row + "\"><Column name=\"alias\">" + row +
                "</Column><Column name=\"domain\">1</Column><Column name=\"type\">extensions</Column>"
                "<Column name=\"id\">" + row + "</Column></SetEntry>\n"
                "  <SetEntry table=\"user_alias\" row=\"" + row + "\"><Column name=\"user\">" + row +
                "</Column><Column name=\"domain\">1</Column><Column name=\"name\">" + number +
                "</Column><Column name=\"display\">" + number + "</Column></SetEntry>\n"
                "  <SetEntry table=\"extensions\" row=\"" + row + "\"><Column name=\"password\">" +
                password_of_phone(first_phone + i) + "</Column></SetEntry>\n";
    }
    return rows;
}

// One value of a /proc/<pid>/status line ("VmRSS:  1234 kB" -> 1234); -1 without it.
long status_kb(pid_t pid, const std::string& name)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(name + ":", 0) == 0)
            return atol(line.c_str() + name.size() + 1);
    return -1;
}

// The rows of the active-calls page's call list.
int listed_calls(const std::string& page)
{
    size_t at = page.find("id=\"call_rows\""), end = page.find("</tbody>", at);
    int rows = 0;
    for (at = page.find("<tr", at); at < end; at = page.find("<tr", at + 1))
        rows++;
    return rows;
}

class whole_load_daemon : public features_scenario_test {
protected:
    std::string session;

    std::string web(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(http_port) + path;
    }

    // The administrator's session, logged in as the login form does it.
    bool log_in()
    {
        std::string first = command_output("curl -s -i --max-time 20 '" + web("/") + "'");
        std::string visitor = cookie_of(first);
        std::string in = command_output("curl -s -i --max-time 20 -H 'Cookie: session=" + visitor +
                                        "' -d 'login_account=admin&login_password=" + admin_password +
                                        "&login_type=system&login=1' '" + web("/login.htm") + "'");
        session = cookie_of(in);
        return !session.empty() && session != visitor;
    }

    static std::string cookie_of(const std::string& answer)
    {
        size_t at = answer.find("session=");
        if (at == std::string::npos)
            return "";
        size_t end = answer.find_first_of(";\r\n", at);
        return answer.substr(at + 8, end - at - 8);
    }

    // The active-calls page with the session: "<status>\n<body>".
    std::string active_calls_page() const
    {
        return command_output("curl -s --max-time 10 -w '\\n%{http_code}' -H 'Cookie: session=" + session + "' '" +
                              web("/reg_calls.htm") + "'");
    }

    // Registration files of the phones (the document's 204 extensions aside).
    int phone_registrations() const
    {
        return std::stoi("0" + command_output("grep -l 'sip:1[01][0-9][0-9]@' '" + dir +
                                              "'/registrations/*.xml 2>/dev/null | wc -l"));
    }

    // An injection file of the phones: "number;[authentication ...]".
    std::string write_phone_list() const
    {
        std::string path = folder() + "/phones.csv";
        std::ofstream out(path);
        out << "SEQUENTIAL\n";
        for (int i = 0; i < phone_count; i++)
            out << first_phone + i << ";[authentication username=" << first_phone + i
                << " password=" << password_of_phone(first_phone + i) << "]\n";
        return path;
    }
};

TEST_F(whole_load_daemon, two_hundred_phones_and_fifty_calls_for_a_minute)
{
    if (under_asan)
        GTEST_SKIP() << "the load runs in the normal tree: ASan's quarantine grows the resident size by itself";
    std::string admin = "<pw_pass>" + command_output("printf '%s' '" + admin_password + "' | md5sum").substr(0, 32) +
                        "</pw_pass>";
    ASSERT_TRUE(start_features(admin, {{"</Config>", phone_entries() + "</Config>"}})) << err() << log_text();
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();
    std::string folder_path = folder();
    ASSERT_EQ(system(("sox -n -r 8000 -c 1 -t ul '" + folder_path + "/relay.pcmu' synth 2 sine 440 vol 0.3")
                         .c_str()),
              0);

    // All phones register from the port the answering sipp takes next, so
    // that calls to any of them reach it.
    std::string phones = write_phone_list();
    int phone_port = free_tcp_udp_port();
    std::string target = "127.0.0.1:" + std::to_string(sip_port);
    std::string register_stats = folder_path + "/register.csv";
    std::vector<std::string> registering = {"sipp", "-sf", std::string(PBX_SOURCE_DIR) +
                                            "/bench/scenarios/register_digest_uac.xml", target, "-i", "127.0.0.1",
                                            "-p", std::to_string(phone_port), "-inf", phones, "-r", "50", "-m",
                                            std::to_string(phone_count), "-nostdin", "-timeout", "60s"};
    for (const std::string& a : bench_sipp_stat_args(register_stats))
        registering.push_back(a);
    pid_t registrar_run = sipp_spawn(registering, phone_port, folder_path);
    ASSERT_EQ(sipp_exit_code(registrar_run, 90), 0) << slurp_file(folder_path + "/sipp.txt");
    ASSERT_TRUE(wait_until([&] { return phone_registrations() == phone_count; }, 20)) << phone_registrations();

    std::string answering_folder = folder_path + "/answering", calling_folder = folder_path + "/calling";
    ASSERT_EQ(system(("mkdir -p '" + answering_folder + "' '" + calling_folder + "' && cp '" + folder_path +
                      "/relay.pcmu' '" + answering_folder + "/' && cp '" + folder_path + "/relay.pcmu' '" +
                      calling_folder + "/'")
                         .c_str()),
              0);
    // sipp streams the RTP of all its calls from and to its one media port.
    int answering_media = free_media_port();
    pid_t answering = sipp_spawn({"sipp", "-sf", std::string(PBX_SOURCE_DIR) + "/bench/scenarios/relay_call_uas.xml",
                                  "-i", "127.0.0.1", "-p", std::to_string(phone_port), "-mp",
                                  std::to_string(answering_media), "-nostdin"},
                                 phone_port, answering_folder);
    ASSERT_GT(answering, 0);

    // The call-port table builds each of its 512 ports the first time its
    // slot is used, and slots are taken in turn, so the resident size grows
    // by a port's memory for each slot until every slot was used once: by
    // design, bounded by the table. Short calls go round the table first,
    // so that the minute measures what the load itself keeps.
    std::string warming_folder = folder_path + "/warming";
    ASSERT_EQ(system(("mkdir -p '" + warming_folder + "' && cp '" + folder_path + "/relay.pcmu' '" +
                      warming_folder + "/'").c_str()),
              0);
    // Two ports a call; below the shipped limit of 10 new calls a second.
    const int warming_calls = 512 / 2;
    pid_t warming = sipp_spawn({"sipp", "-sf", std::string(PBX_SOURCE_DIR) + "/tests/load/scenarios/provider_call_uac.xml",
                                target, "-i", "127.0.0.1", "-p", std::to_string(provider_port), "-inf", phones, "-r",
                                "9", "-d", "200", "-m", std::to_string(warming_calls), "-nostdin", "-timeout", "60s"},
                               provider_port, warming_folder);
    ASSERT_EQ(sipp_exit_code(warming, 90), 0) << slurp_file(warming_folder + "/sipp.txt");

    // The provider offers a call every call_seconds / calls_at_once seconds,
    // so that calls_at_once are up from the first call's end on, for the
    // time it takes to fill up, the load's minute and some to spare.
    int total_calls = calls_at_once * (call_seconds + load_seconds + 10) / call_seconds;
    std::string call_stats = calling_folder + "/calls.csv";
    std::vector<std::string> calling = {"sipp", "-sf", std::string(PBX_SOURCE_DIR) +
                                        "/tests/load/scenarios/provider_call_uac.xml", target, "-i", "127.0.0.1",
                                        "-p", std::to_string(provider_port), "-inf", phones, "-r",
                                        std::to_string(calls_at_once), "-rp", std::to_string(call_seconds * 1000),
                                        "-d", std::to_string(call_seconds * 1000), "-m", std::to_string(total_calls),
                                        "-nostdin", "-timeout", std::to_string(load_seconds + 4 * call_seconds) + "s",
                                        "-timeout_error", "-trace_err", "-error_file", "errors.txt"};
    for (const std::string& a : bench_sipp_stat_args(call_stats))
        calling.push_back(a);
    pid_t caller = sipp_spawn(calling, provider_port, calling_folder);
    ASSERT_GT(caller, 0);
    ASSERT_TRUE(log_in()) << log_text();

    auto current_calls = [&] {
        return atoi(bench_sipp_csv_value(bench_sipp_csv_last(call_stats), "CurrentCall").c_str());
    };
    ASSERT_TRUE(wait_until([&] { return current_calls() >= calls_at_once - 1; }, call_seconds + 20))
        << slurp_file(calling_folder + "/sipp.txt");

    // The load's minute: a reload at every second from its start to its
    // end, the resident size beside each.
    auto start = std::chrono::steady_clock::now();
    long rss_at_half = -1, rss_at_end = -1;
    // What the phones' side receives for a few seconds of it.
    tshark_capture rtp;
    const int rtp_seen_from = 40, rtp_seen_seconds = 3;
    int pages = 0, fewest_calls = calls_at_once, fewest_listed = 1000;
    std::vector<std::string> bad_pages;
    for (int second = 0; second <= load_seconds; second++) {
        std::this_thread::sleep_until(start + std::chrono::seconds(second));
        std::string page = active_calls_page();
        pages++;
        std::string status = page.substr(page.rfind('\n') + 1);
        if (status != "200" || page.find("id=\"calls_table\"") == std::string::npos)
            bad_pages.push_back(status + " " + page.substr(0, 300));
        fewest_listed = std::min(fewest_listed, listed_calls(page));
        fewest_calls = std::min(fewest_calls, current_calls());
        if (second == rtp_seen_from)
            rtp.launch_filtered(folder_path, "rtp", "udp dst port " + std::to_string(answering_media));
        if (second == rtp_seen_from + rtp_seen_seconds)
            rtp.stop();
        long rss = status_kb(daemon_pid, "VmRSS");
        if (second == load_seconds - measured_growth_seconds)
            rss_at_half = rss;
        rss_at_end = rss;
    }
    double measured = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    EXPECT_EQ(sipp_exit_code(caller, 2 * call_seconds + 30), 0) << slurp_file(calling_folder + "/errors.txt");
    std::string succeeded = bench_sipp_csv_value(bench_sipp_csv_last(call_stats), "SuccessfulCall(C)");
    std::string failed = bench_sipp_csv_value(bench_sipp_csv_last(call_stats), "FailedCall(C)");
    EXPECT_EQ(succeeded, std::to_string(total_calls)) << slurp_file(calling_folder + "/errors.txt");
    EXPECT_EQ(failed, "0");
    EXPECT_GE(fewest_calls, calls_at_once - 2) << "calls up at once during the load";
    EXPECT_GE(fewest_listed, calls_at_once - 2) << "rows of the active-calls page";
    EXPECT_EQ(log_text().find("CPU limit exceeded"), std::string::npos);
    // Each call's media reaches the phone from a port of the daemon of its own.
    std::set<int> relaying_ports;
    size_t rtp_packets = 0;
    for (const captured_datagram& d : read_captured_frames(rtp.file))
        if (d.udp && d.destination_port == answering_media) {
            relaying_ports.insert(d.source_port);
            rtp_packets++;
        }
    EXPECT_GE(relaying_ports.size(), (size_t)calls_at_once - 2) << slurp_file(rtp.log);
    // 50 packets a second a call; half of them at least, on a busy machine.
    EXPECT_GE(rtp_packets, (size_t)(calls_at_once * 25 * (rtp_seen_seconds - 1))) << slurp_file(rtp.log);
    EXPECT_GE(measured, load_seconds);
    EXPECT_EQ(pages, load_seconds + 1);
    EXPECT_TRUE(bad_pages.empty()) << bad_pages.size() << " error pages, the first: " << bad_pages.front();
    EXPECT_EQ(phone_registrations(), phone_count);
    ASSERT_GT(rss_at_half, 0);
    EXPECT_LT(rss_at_end - rss_at_half, rss_at_half / 10)
        << "resident kB " << rss_at_half << " after " << load_seconds - measured_growth_seconds << " s, "
        << rss_at_end << " at the end";
    printf("load: %d calls, at least %d listed, %zu RTP packets from %zu ports of the daemon in %d s, resident %ld kB after %d s and "
           "%ld kB at the end of %.1f s\n",
           total_calls, fewest_listed, rtp_packets, relaying_ports.size(), rtp_seen_seconds, rss_at_half,
           load_seconds - measured_growth_seconds, rss_at_end, measured);
    stop(answering);
}

}  // namespace whole_load_daemon_test
