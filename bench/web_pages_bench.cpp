// The web server's pages and files under load, against nginx serving the same
// bytes: wrk with 2 threads and 16 keep-alive connections, 10-second runs,
// ours and nginx's alternating five times; the figure is requests per CPU
// second of the whole server process (pbx: all its threads; nginx: master
// and its one worker), the median of the five runs.
//
//   reset_css  /wac/css/reset.css, a built-in style sheet (no session needed)
//   page       an 8 KB html/login.htm with 50 markers ({lng}, if/fi, allow)
//              for a session of level 4 (its cookie taken before each run);
//              nginx serves the page's expanded bytes as a file
//   https      /wac/css/reset.css over TLS 1.3 (the installation's
//              certs/default.pem on both servers)
//   portal     the built-in user start page usr_index.htm (the portal frame
//              included, menus, the account's row loaded) for a logged-in
//              user's session (a login before each run); nginx serves the
//              expanded bytes as a file
//   firmware   a 2 MB file of tftp/ fetched without a session, as phones
//              fetch their firmware (streamed in chunks), with 20
//              connections; the figure that matters is bytes per CPU second
//
// The daemon paces new web connections by setting http_rate (5 a second by
// default, one every 200 ms): wrk's 16 connections, opened at once, would be
// accepted over 3 s, and those accepted after wrk's 2-second timeout would
// count as timeouts. The daemon here accepts up to 1000 a second
// (PBX_WEB_BENCH_HTTP_RATE sets another rate).
//
// Time is CPU seconds per request (UseManualTime), so the report's ratio,
// peer time / our time, is our requests per CPU second over nginx's.
// PBX_WEB_BENCH_SECONDS and PBX_WEB_BENCH_ROUNDS shorten a trial run.
//
// PBX_WEB_BENCH_BASELINE names the pbx of an earlier build: a daemon of it
// then serves the same case beside ours, its runs alternating with ours and
// nginx's in every round, and our benchmark's counters carry its median
// (baseline_*) and our requests per CPU second over its (ours_over_baseline),
// so a change is measured against the build before it in the same run.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "bench/bench_daemon.h"
#include "bench/bench_sipp.h"
#include "tests/common/command_output.h"

namespace {

struct load_run {
    double requests = 0;
    double cpu_seconds = 0;
    double wall_seconds = 0;
    double failed = 0;     // non-2xx answers and socket errors
};

struct case_figures {
    std::vector<load_run> ours, nginx, baseline;
    std::string error;
    double bytes_per_request = 0;
};

int env_number(const char* name, int fallback)
{
    const char* text = getenv(name);
    return text && atoi(text) > 0 ? atoi(text) : fallback;
}

double number_after(const std::string& text, const std::string& pattern)
{
    std::smatch m;
    return std::regex_search(text, m, std::regex(pattern)) ? atof(m[1].str().c_str()) : 0;
}

// One wrk run against url while the server's CPU is read before and after.
load_run run_wrk(const std::string& url, const std::string& cookie, double (*cpu)(pid_t), pid_t server,
                 int connections = 16)
{
    std::string command = "wrk -t2 -c" + std::to_string(connections) + " -d" +
                          std::to_string(env_number("PBX_WEB_BENCH_SECONDS", 10)) + "s";
    if (!cookie.empty())
        command += " -H 'Cookie: session=" + cookie + "'";
    command += " '" + url + "' 2>&1";
    double before = cpu(server);
    std::string out = command_output(command);
    load_run r;
    r.cpu_seconds = cpu(server) - before;
    r.requests = number_after(out, "([0-9]+) requests in");
    r.wall_seconds = number_after(out, "requests in ([0-9.]+)s");
    r.failed = number_after(out, "Non-2xx or 3xx responses: ([0-9]+)") +
               number_after(out, "Socket errors: connect ([0-9]+)") +
               number_after(out, "read ([0-9]+), write") + number_after(out, "timeout ([0-9]+)");
    if (r.requests == 0)
        fprintf(stderr, "wrk gave no requests: %s\n", out.c_str());
    return r;
}

double requests_per_cpu_second(const load_run& r)
{
    return r.cpu_seconds > 0 ? r.requests / r.cpu_seconds : 0;
}

// The run with the median requests per CPU second.
load_run median_run(std::vector<load_run> runs)
{
    if (runs.empty())
        return {};
    std::sort(runs.begin(), runs.end(), [](const load_run& a, const load_run& b) {
        return requests_per_cpu_second(a) < requests_per_cpu_second(b);
    });
    return runs[runs.size() / 2];
}

// The page of case "page": 50 markers in about 8 KB, and its dictionary.
void write_marker_page(const std::string& html)
{
    mkdir(html.c_str(), 0700);
    std::string page = "<!-- {ssi allow css png} -->\n<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                       "<title>{lng title}</title>\n<link rel=\"stylesheet\" href=\"style.css\"></head>\n<body>\n";
    std::string dict = "group\titem\ten\tde\nlogin.htm\ttitle\tSign in\tAnmelden\n";
    std::string filler = "<p class=\"text\">Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do "
                         "eiusmod tempor incididunt ut labore et dolore magna aliqua.</p>\n";
    for (int i = 0; i < 24; i++) {
        std::string item = "item" + std::to_string(i);
        page += "<div><label>{lng " + item + "}</label>\n" + filler;
        dict += "login.htm\t" + item + "\tText number " + std::to_string(i) + "\tText Nummer " +
                std::to_string(i) + "\n";
        if (i < 12)
            page += std::string(i % 2 ? "{ssi if mode edit}" : "{ssi ifn mode edit}") + "<b>edit</b>" +
                    (i % 2 ? "{ssi fi mode edit}" : "{ssi fin mode edit}") + "</div>\n";
        else
            page += "</div>\n";
    }
    page += "<p>{lng title}</p>\n";
    while (page.size() < 8192 - 16)
        page += "<!-- pad -->\n";
    page += "</body></html>\n";
    std::ofstream(html + "/login.htm") << page;
    std::ofstream(html + "/dict.txt") << dict;
}

// A level-4 session: the cookie that the redirect of / sets.
std::string new_session(int port)
{
    std::string head = command_output("curl -s -i -o /dev/null -D - 'http://127.0.0.1:" + std::to_string(port) + "/'");
    std::smatch m;
    return std::regex_search(head, m, std::regex("session=([0-9A-Za-z]+)")) ? m[1].str() : "";
}

// One row file of the daemon's database, and the table's next row id.
void write_row(const std::string& dir, const std::string& table_name, int id, const std::string& cells)
{
    std::string table_dir = dir + "/" + table_name;
    mkdir(table_dir.c_str(), 0700);
    std::ofstream(table_dir + "/" + std::to_string(id) + ".xml")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<row>" << cells << "</row>";
    std::ofstream(table_dir + "/index.txt") << id + 1;
}

// A 2 MB file of bytes that do not repeat in short runs, for case "firmware".
void write_firmware(const std::string& tftp)
{
    mkdir(tftp.c_str(), 0700);
    std::string bytes(2 * 1024 * 1024, '\0');
    uint32_t x = 12345;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = (char)(x >> 16);
    }
    std::ofstream(tftp + "/firmware.bin", std::ios::binary) << bytes;
}

// The user 201 of a.test (web password pw201), for case "portal".
void write_portal_user(const std::string& dir)
{
    write_row(dir, "domains", 1, "<name>a.test</name>");
    write_row(dir, "domain_alias", 1, "<domain>1</domain><name>a.test</name>");
    write_row(dir, "users", 11, "<alias>11</alias><domain>1</domain><type>extensions</type><id>11</id>");
    write_row(dir, "user_alias", 11, "<user>11</user><domain>1</domain><name>201</name>");
    write_row(dir, "extensions", 11, "<web_pass>pw201</web_pass><first_name>Ada</first_name>"
                                     "<display_name>Lovelace</display_name><showacd>501 502</showacd>");
}

// The session of user 201 after a login from a new level-4 session.
std::string user_session(int port)
{
    std::string visitor = new_session(port);
    std::string head = command_output("curl -s -i -o /dev/null -D - -H 'Cookie: session=" + visitor +
                                      "' -d 'login_account=201@a.test&login_password=pw201&login_type=auto&login=1' "
                                      "'http://127.0.0.1:" + std::to_string(port) + "/login.htm'");
    std::smatch m;
    return std::regex_search(head, m, std::regex("session=\"?([0-9a-z]{20})")) ? m[1].str() : "";
}

// nginx with one worker and no access log, serving root on port (TLS 1.3
// with pem when given).
pid_t start_nginx(const std::string& dir, const std::string& root, int port, const std::string& pem)
{
    std::string listen = "listen 127.0.0.1:" + std::to_string(port) + (pem.empty() ? "" : " ssl") + ";\n";
    std::string tls = pem.empty() ? "" : "ssl_certificate " + pem + ";\nssl_certificate_key " + pem +
                                             ";\nssl_protocols TLSv1.3;\n";
    std::ofstream(dir + "/nginx.conf")
        << "daemon off;\nmaster_process on;\nworker_processes 1;\npid " << dir << "/nginx.pid;\n"
        << "error_log " << dir << "/nginx_error.log;\nevents { worker_connections 1024; }\n"
        << "http {\n  access_log off;\n  keepalive_requests 100000000;\n  keepalive_timeout 65;\n"
        << "  types { text/css css; text/html htm; }\n"
        << "  client_body_temp_path " << dir << "/body;\n  proxy_temp_path " << dir << "/proxy;\n"
        << "  fastcgi_temp_path " << dir << "/fastcgi;\n  uwsgi_temp_path " << dir << "/uwsgi;\n"
        << "  scgi_temp_path " << dir << "/scgi;\n"
        << "  server {\n    " << listen << "    " << tls << "    root " << root << ";\n  }\n}\n";
    pid_t pid = bench_spawn({"/usr/sbin/nginx", "-p", dir, "-c", dir + "/nginx.conf"});
    for (int i = 0; i < 250; i++) {
        int s = loopback_tcp_connect(port);
        if (s >= 0) {
            close(s);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return pid;
}

void stop_process(pid_t pid)
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

// Adds a setting element to the daemon's pbx.xml.
void add_setting(const bench_daemon& d, const std::string& element)
{
    std::ifstream in(d.dir + "/pbx.xml");
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t end = xml.rfind("</pbx-config>");
    if (end != std::string::npos)
        xml.insert(end, element);
    std::ofstream(d.dir + "/pbx.xml") << xml;
}

// A daemon for the case with its files, from binary (empty: this build's
// pbx); pid -1 when it does not listen.
bench_daemon start_case_daemon(const std::string& name, const std::string& binary)
{
    bench_daemon d = bench_daemon_dir();
    add_setting(d, "<http_rate>" + std::to_string(env_number("PBX_WEB_BENCH_HTTP_RATE", 1000)) + "</http_rate>");
    if (name == "page")
        write_marker_page(d.dir + "/html");
    if (name == "portal")
        write_portal_user(d.dir);
    if (name == "firmware")
        write_firmware(d.dir + "/tftp");
    bench_daemon_start(d, nullptr, binary);
    if (!bench_daemon_wait(d)) {
        bench_daemon_stop(d);
        d.pid = -1;
    }
    return d;
}

// The session cookie a case's requests carry on daemon d (none for most).
std::string case_cookie(const std::string& name, const bench_daemon& d)
{
    return name == "page" ? new_session(d.http) : name == "portal" ? user_session(d.http) : "";
}

// Runs a case: the daemon and nginx side by side, the load alternating.
case_figures measure(const std::string& name)
{
    case_figures f;
    bench_daemon d = start_case_daemon(name, "");
    const char* baseline_binary = getenv("PBX_WEB_BENCH_BASELINE");
    bench_daemon base;
    if (baseline_binary && *baseline_binary)
        base = start_case_daemon(name, baseline_binary);
    if (d.pid < 0 || (baseline_binary && *baseline_binary && base.pid < 0)) {
        f.error = "pbx did not listen";
        bench_daemon_stop(d);
        if (!base.dir.empty())
            bench_daemon_stop(base);
        return f;
    }
    std::string path = name == "page"       ? "/login.htm"
                       : name == "portal"   ? "/usr_index.htm"
                       : name == "firmware" ? "/tftp/firmware.bin"
                                            : "/wac/css/reset.css";
    int connections = name == "firmware" ? 20 : 16;
    bool tls = name == "https";
    auto url_of = [&](const bench_daemon& daemon) {
        return std::string(tls ? "https" : "http") + "://127.0.0.1:" +
               std::to_string(tls ? daemon.https : daemon.http) + path;
    };
    std::string ours_url = url_of(d);

    // nginx's root gets the bytes ours answers (for the page: expanded).
    std::string peer_dir = bench_temp_dir();
    std::string root = peer_dir + "/root";
    // nginx's worker runs as nobody: the files must be readable to others.
    command_output("mkdir -p '" + root + "/wac/css' '" + root + "/tftp' '" + peer_dir + "/body' && chmod 755 '" +
                   peer_dir + "'");
    std::string cookie = case_cookie(name, d);
    std::string bytes = command_output("curl -s -k " + (cookie.empty() ? "" : "-H 'Cookie: session=" + cookie + "' ") +
                                       "'" + ours_url + "'");
    std::ofstream(root + path, std::ios::binary) << bytes;
    command_output("chmod -R a+rX '" + root + "'");
    std::string pem = tls ? d.dir + "/certs/default.pem" : "";
    int peer_port = free_port(SOCK_STREAM);
    pid_t nginx = start_nginx(peer_dir, root, peer_port, pem);
    std::string peer_url = std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(peer_port) + path;
    std::string peer_bytes = command_output("curl -s -k '" + peer_url + "'");
    std::string base_bytes = peer_bytes;
    if (base.pid > 0) {
        std::string base_cookie = case_cookie(name, base);
        base_bytes = command_output("curl -s -k " +
                                    (base_cookie.empty() ? "" : "-H 'Cookie: session=" + base_cookie + "' ") + "'" +
                                    url_of(base) + "'");
    }
    if (bytes.size() < 100 || peer_bytes != bytes || base_bytes != bytes) {
        f.error = "the servers do not answer the same bytes (" + std::to_string(bytes.size()) + ", " +
                  std::to_string(peer_bytes.size()) + ", " + std::to_string(base_bytes.size()) + ")";
    } else {
        f.bytes_per_request = (double)bytes.size();
        int rounds = env_number("PBX_WEB_BENCH_ROUNDS", 5);
        for (int i = 0; i < rounds; i++) {
            // A new session each run: a level-4 session lives for a minute.
            f.ours.push_back(run_wrk(ours_url, case_cookie(name, d), bench_cpu_seconds, d.pid, connections));
            if (base.pid > 0)
                f.baseline.push_back(
                    run_wrk(url_of(base), case_cookie(name, base), bench_cpu_seconds, base.pid, connections));
            f.nginx.push_back(run_wrk(peer_url, "", bench_tree_cpu_seconds, nginx, connections));
        }
    }
    stop_process(nginx);
    bench_remove_dir(peer_dir);
    bench_daemon_stop(d);
    if (base.pid > 0)
        bench_daemon_stop(base);
    return f;
}

const case_figures& figures_of(const std::string& name)
{
    static std::map<std::string, case_figures> done;
    auto it = done.find(name);
    if (it == done.end())
        it = done.emplace(name, measure(name)).first;
    return it->second;
}

void report(benchmark::State& state, const std::vector<load_run>& runs, double bytes_per_request)
{
    load_run m = median_run(runs);
    state.counters["bytes_per_cpu_s"] = requests_per_cpu_second(m) * bytes_per_request;
    for (auto _ : state)
        state.SetIterationTime(m.requests > 0 ? m.cpu_seconds / m.requests : 0);
    state.counters["requests_per_cpu_s"] = requests_per_cpu_second(m);
    state.counters["requests_per_s"] = m.wall_seconds > 0 ? m.requests / m.wall_seconds : 0;
    state.counters["cpu_us_per_request"] = m.requests > 0 ? m.cpu_seconds * 1e6 / m.requests : 0;
    state.counters["failed"] = m.failed;
    double failed_all = 0;
    for (const load_run& r : runs)
        failed_all += r.failed;
    state.counters["failed_all_runs"] = failed_all;
    state.counters["runs"] = (double)runs.size();
    // The spread of the runs, to read the median by.
    double low = 0, high = 0;
    for (const load_run& r : runs) {
        double v = requests_per_cpu_second(r);
        low = low == 0 || v < low ? v : low;
        high = v > high ? v : high;
    }
    state.counters["requests_per_cpu_s_min"] = low;
    state.counters["requests_per_cpu_s_max"] = high;
}

// Each case is measured once (its five rounds inside), in CPU time per request.
void one_manual_run(benchmark::internal::Benchmark* b)
{
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
}

void report_case(benchmark::State& state, const char* name, bool peer)
{
    const case_figures& f = figures_of(name);
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    report(state, peer ? f.nginx : f.ours, f.bytes_per_request);
    if (peer || f.baseline.empty())
        return;
    load_run base = median_run(f.baseline);
    double base_rate = requests_per_cpu_second(base);
    state.counters["baseline_requests_per_cpu_s"] = base_rate;
    state.counters["baseline_cpu_us_per_request"] = base.requests > 0 ? base.cpu_seconds * 1e6 / base.requests : 0;
    state.counters["ours_over_baseline"] = base_rate > 0 ? requests_per_cpu_second(median_run(f.ours)) / base_rate : 0;
}

void BM_web_served(benchmark::State& state, const char* name)
{
    report_case(state, name, false);
}

void BM_web_served_peer(benchmark::State& state, const char* name)
{
    report_case(state, name, true);
}

}

BENCHMARK_CAPTURE(BM_web_served, reset_css, "reset_css")->Apply(one_manual_run);
BENCHMARK_CAPTURE(BM_web_served_peer, reset_css, "reset_css")->Apply(one_manual_run);
BENCHMARK_CAPTURE(BM_web_served, page, "page")->Apply(one_manual_run);
BENCHMARK_CAPTURE(BM_web_served_peer, page, "page")->Apply(one_manual_run);
BENCHMARK_CAPTURE(BM_web_served, portal, "portal")->Apply(one_manual_run);
BENCHMARK_CAPTURE(BM_web_served_peer, portal, "portal")->Apply(one_manual_run);
BENCHMARK_CAPTURE(BM_web_served, https, "https")->Apply(one_manual_run);
BENCHMARK_CAPTURE(BM_web_served_peer, https, "https")->Apply(one_manual_run);
BENCHMARK_CAPTURE(BM_web_served, firmware, "firmware")->Apply(one_manual_run);
BENCHMARK_CAPTURE(BM_web_served_peer, firmware, "firmware")->Apply(one_manual_run);
