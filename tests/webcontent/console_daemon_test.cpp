// The attendant console of a started pbx, seen with curl and xmllint: the
// full answer of "start", the long poll woken by do-not-disturb (the Basic
// one-shot), a sipsak registration and a sipp call, changes that must not
// wake it, a held call parked with "*85" by a REFER, the refusal while the
// console is disabled, the end of a session during a wait, and an unknown
// action followed by a page on one connection.
// The three waits woken by a change need the posting callers wired to the
// waiters; until then they are disabled.
#include <sys/stat.h>

#include <algorithm>
#include <future>

#include "tests/common/command_output.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/http_answer.h"
#include "tests/common/ports.h"
#include "tests/common/row_files.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/xmllint_output.h"

namespace console_daemon_test {

using steady = std::chrono::steady_clock;

using answer = http_answer;

const char* const waiting_line = "Web: console waits, answer pause";

// A console request that waits, with the moment its answer arrived.
struct waiting_request {
    std::future<answer> reply;
    steady::time_point answered_at;
};

class console_daemon : public daemon_test {
protected:
    std::string console;    // the session of 40, the console of localhost
    row_cells domain_cells; // more cells of localhost's domain row

    std::string url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(http_port) + path; }

    answer curl(const std::string& args)
    {
        return curl_answer("--max-time 30 " + args);
    }

    answer get(const std::string& path, const std::string& session, const std::string& extra = "")
    {
        std::string cookie = session.empty() ? "" : "-H 'Cookie: session=" + session + "' ";
        return curl(cookie + extra + " '" + url(path) + "'");
    }

    // The session of a login by the form, from a first visit's session.
    std::string log_in(const std::string& account, const std::string& password)
    {
        std::string visitor = get("/", "").session_cookie();
        answer in = curl("-H 'Cookie: session=" + visitor + "' -d 'login_account=" + account + "&login_password=" +
                         password + "&login_type=auto&login=1' '" + url("/login.htm") + "'");
        EXPECT_EQ(in.header("Location"), "usr_index.htm") << in.text;
        return in.session_cookie();
    }

    // localhost (1): the console 40 watching "4*", 41 (a first name to
    // escape), 42, 43 and 44, which lets only 99 watch its dialogs; b.test
    // (2): its own 42.
    void start_console(const std::string& extra = "")
    {
        write_domain_rows(dir, 1, "localhost", domain_cells);
        write_domain_rows(dir, 2, "b.test");
        write_account_rows(dir, 40, 1, "extensions", "40", {{"web_pass", "pw40"}, {"pacusers", "4*"}});
        write_account_rows(dir, 41, 1, "extensions", "41", {{"web_pass", "pw41"}, {"first_name", "A&B <x>"}});
        write_account_rows(dir, 42, 1, "extensions", "42", {{"web_pass", "pw42"}, {"dnd", "false"}});
        write_account_rows(dir, 43, 1, "extensions", "43", {{"password", "pw43"}});
        write_account_rows(dir, 44, 1, "extensions", "44", {{"web_pass", "pw44"}}, {{"dialog_subscribe", "99"}});
        write_account_rows(dir, 52, 2, "extensions", "42", {{"web_pass", "pw52"}});
        write_settings("<log_level>9</log_level><allow_empty_passwords>true</allow_empty_passwords><ring180>true</ring180>" +
                       extra);
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
        ASSERT_TRUE(wait_sip_ports(sip_port, 20)) << err();
        console = log_in("40@localhost", "pw40");
        ASSERT_EQ(console.size(), 20u);
    }

    answer waccalls(const std::string& token) { return get("/ajax.htm?action=waccalls&token=" + token, console); }

    // Starts a waiting request and returns once the server has listed it.
    void start_wait(waiting_request& w)
    {
        int before = count_in_log(waiting_line);
        w.reply = std::async(std::launch::async, [this, &w] {
            answer a = curl_answer("--max-time 150 -H 'Cookie: session=" + console + "' '" +
                                   url("/ajax.htm?action=waccalls&token=x") + "'");
            w.answered_at = steady::now();
            return a;
        });
        ASSERT_TRUE(wait_log_count(waiting_line, before + 1, 20)) << log_text();
    }

    // The dnd of the user switched by the one-shot Basic request.
    void set_dnd(const std::string& user, const std::string& password, const char* value)
    {
        answer a = get("/usr_index.htm?auth=basic&name=dnd&value=" + std::string(value), "",
                       "-u " + user + ":" + password);
        ASSERT_EQ(a.status(), "HTTP/1.1 200 Ok") << a.text;
    }

    // An answer that did not wait for the two-minute time-out of a wait: a
    // second's pause at most, and the rest what a loaded machine under the
    // sanitizers adds (one start took 2.1 s on two busy cores).
    static constexpr double answered_soon = 10.0;

    static double seconds_between(steady::time_point from, steady::time_point to)
    {
        return std::chrono::duration<double>(to - from).count();
    }

    std::string xmllint(const std::string& xml, const std::string& args) { return xmllint_output(dir, xml, args); }
};

TEST_F(console_daemon, start_answers_the_full_state_at_once)
{
    start_console();
    auto asked = steady::now();
    answer full = waccalls("start");
    EXPECT_LT(seconds_between(asked, steady::now()), answered_soon) << "answered without waiting";
    ASSERT_EQ(full.status(), "HTTP/1.1 200 Ok") << full.text;
    EXPECT_EQ(full.header("Content-Type"), "text/xml");
    std::string body = full.body();
    EXPECT_EQ(body.rfind("<?xml version=\"1.0\"?>\r\n<resultSet><responseType>full</responseType><responseToken>" +
                             console + "</responseToken><me><account>40</account>",
                         0),
              0u)
        << body;
    EXPECT_EQ(xmllint(body, "--noout"), "exit=0") << body;
    EXPECT_EQ(xmllint(body, "--xpath 'string(//extensions/extension[account=\"41\"]/firstName)'"), "A&B <x>exit=0");
    std::string listed = xmllint(body, "--xpath '//extensions/extension/account/text()'");
    EXPECT_EQ(listed, "414243exit=0") << "42 and 43 watched, not 40 itself nor 44" << body;
}

TEST_F(console_daemon, a_disabled_console_is_refused)
{
    start_console("<web_console_disabled>true</web_console_disabled>");
    answer refused = waccalls("start");
    EXPECT_EQ(refused.status(), "HTTP/1.1 503 Service Unavailable") << refused.text;
    EXPECT_EQ(refused.header("Content-Type"), "text/xml");
    EXPECT_EQ(refused.body(),
              "PBX is running in a problem finding mode. Please contact the PBX administrator for detials");
}

TEST_F(console_daemon, do_not_disturb_of_a_watched_extension_answers_the_wait)
{
    start_console();
    ASSERT_EQ(waccalls("start").status(), "HTTP/1.1 200 Ok");
    waiting_request w;
    start_wait(w);
    // Changes that must not wake it: an extension it may not watch, and the
    // extension of the same name in another domain.
    set_dnd("44@localhost", "pw44", "true");
    set_dnd("42@b.test", "pw52", "true");
    auto before = steady::now();
    set_dnd("42@localhost", "pw42", "true");
    auto after = steady::now();
    answer a = w.reply.get();
    ASSERT_EQ(a.status(), "HTTP/1.1 200 Ok") << a.text;
    EXPECT_GE(seconds_between(before, w.answered_at), 0.5) << "woken by 42, after the answer pause";
    EXPECT_LE(seconds_between(after, w.answered_at), answered_soon);
    std::string body = a.body();
    EXPECT_EQ(body.rfind("<?xml version=\"1.0\"?>\r\n<resultSet><responseType>partial</responseType><responseToken>" +
                             console + "</responseToken><Extensions><extension><account>42</account>",
                         0),
              0u)
        << body;
    EXPECT_NE(body.find("<doNotDisturb>true</doNotDisturb>"), std::string::npos) << body;
    EXPECT_EQ(body.find("<account>44</account>"), std::string::npos) << body;
    EXPECT_EQ(body.find("</extension><extension>"), std::string::npos) << "only 42's change" << body;
    EXPECT_EQ(xmllint(body, "--noout"), "exit=0") << body;
}

// A change while no wait is open (the client is between two requests) is
// kept in the session and answers the next wait after its pause only.
TEST_F(console_daemon, a_change_between_two_waits_answers_the_next_wait)
{
    start_console();
    ASSERT_EQ(waccalls("start").status(), "HTTP/1.1 200 Ok");
    waiting_request first;
    start_wait(first);
    set_dnd("42@localhost", "pw42", "true");
    ASSERT_NE(first.reply.get().body().find("<doNotDisturb>true</doNotDisturb>"), std::string::npos);
    set_dnd("42@localhost", "pw42", "false");
    auto asked = steady::now();
    answer next = waccalls("x");
    EXPECT_LT(seconds_between(asked, steady::now()), answered_soon) << "answered after the pause, not the time-out";
    std::string body = next.body();
    EXPECT_NE(body.find("<Extensions><extension><account>42</account>"), std::string::npos) << body;
    EXPECT_NE(body.find("<doNotDisturb>false</doNotDisturb>"), std::string::npos) << body;
    EXPECT_EQ(body.find("<doNotDisturb>true</doNotDisturb>"), std::string::npos) << "the answered change not again"
                                                                                   << body;
}

TEST_F(console_daemon, a_registration_of_a_watched_extension_answers_the_wait)
{
    start_console();
    ASSERT_EQ(waccalls("start").status(), "HTTP/1.1 200 Ok");
    waiting_request w;
    start_wait(w);
    auto before = steady::now();
    std::string out = command_output("timeout 20 sipsak -U -vvv -x 60 -l " + std::to_string(free_tcp_udp_port()) +
                                     " -u 43 -a pw43 -s sip:43@localhost -p 127.0.0.1:" + std::to_string(sip_port) +
                                     " -H 127.0.0.1 2>&1; echo exit=$?");
    ASSERT_NE(out.find("exit=0"), std::string::npos) << out;
    answer a = w.reply.get();
    EXPECT_GE(seconds_between(before, w.answered_at), 0.5);
    std::string body = a.body();
    EXPECT_NE(body.find("<Extensions><extension><account>43</account>"), std::string::npos) << body;
    EXPECT_NE(body.find("<registered>true</registered>"), std::string::npos) << body;
}

TEST_F(console_daemon, a_call_between_watched_extensions_answers_the_wait_with_its_legs)
{
    start_console();
    ASSERT_EQ(waccalls("start").status(), "HTTP/1.1 200 Ok");
    std::string base = dir.substr(0, dir.rfind('/'));
    std::string phone_folder = base + "/phone", register_folder = base + "/register", caller_folder = base + "/caller";
    for (const std::string& f : {phone_folder, register_folder, caller_folder})
        mkdir(f.c_str(), 0700);
    int phone_port = free_tcp_udp_port();
    pid_t phone = sipp_start("tests/calls/scenarios/uas_ringing_callee.xml", phone_port, phone_folder);
    ASSERT_GT(phone, 0);
    pid_t registering = sipp_start("tests/calls/scenarios/uac_register_callee.xml", free_tcp_udp_port(),
                                   register_folder, sip_port, {"-key", "phone_port", std::to_string(phone_port)});
    ASSERT_EQ(sipp_exit_code(registering, 30), 0) << slurp_file(register_folder + "/sipp.txt") << log_text();

    waiting_request w;
    start_wait(w);
    pid_t caller = sipp_start("tests/calls/scenarios/uac_extension_calls_extension.xml", free_tcp_udp_port(),
                              caller_folder, sip_port);
    answer a = w.reply.get();
    EXPECT_EQ(sipp_exit_code(caller, 30), 0) << slurp_file(caller_folder + "/sipp.txt");
    stop(phone);
    std::string body = a.body();
    EXPECT_EQ(xmllint(body, "--noout"), "exit=0") << body;
    std::string calls = xmllint(body, "--xpath 'count(//Calls/Call)'");
    EXPECT_NE(calls.rfind("0", 0), 0u) << body;
    EXPECT_EQ(xmllint(body, "--xpath 'count(//Call[not(parent::Calls)])'"), "0exit=0") << body;
    EXPECT_NE(body.find("<from>41</from>"), std::string::npos) << body;
    EXPECT_NE(body.find("<to>42</to>"), std::string::npos) << body;
    EXPECT_EQ(xmllint(body, "--xpath 'count(//Call[id=\"\" or state=\"\"])'"), "0exit=0")
        << "each posted leg change carries its leg id and state\n" << body;
}

// 41 calls 42, holds the call and transfers it blind to "*85": every answer
// the console gets meanwhile keeps its call elements inside <Calls>, and the
// orbit's wake-up adds no element of its own. A do-not-disturb change of 42
// after the park ends the last wait.
TEST_F(console_daemon, a_park_by_star_85_keeps_every_call_inside_calls)
{
    domain_cells = {{"code_park", "*85"}, {"code_retrieve", "*86"}};
    write_account_rows(dir, 61, 1, "orbits", "701", {{"name", "Orbit 701"}});
    start_console("<codec_preference>8</codec_preference>");
    ASSERT_EQ(waccalls("start").status(), "HTTP/1.1 200 Ok");
    std::string base = dir.substr(0, dir.rfind('/'));
    std::string phone_folder = base + "/phone", register_folder = base + "/register", parker_folder = base + "/parker";
    for (const std::string& f : {phone_folder, register_folder, parker_folder})
        mkdir(f.c_str(), 0700);
    int phone_port = free_tcp_udp_port();
    pid_t phone = sipp_start("tests/calls/scenarios/uas_answering_pcma.xml", phone_port, phone_folder, 0,
                             {"-key", "rtp_port", std::to_string(free_tcp_udp_port())});
    ASSERT_GT(phone, 0);
    pid_t registering = sipp_start("tests/calls/scenarios/uac_register_callee.xml", free_tcp_udp_port(),
                                   register_folder, sip_port, {"-key", "phone_port", std::to_string(phone_port)});
    ASSERT_EQ(sipp_exit_code(registering, 30), 0) << slurp_file(register_folder + "/sipp.txt") << log_text();

    std::vector<std::string> bodies;
    pid_t parker = 0;
    bool parker_done = false;
    int parker_status = -1;
    for (int round = 0; round < 20; round++) {
        waiting_request w;
        start_wait(w);
        if (parker == 0)
            parker = sipp_start("tests/distribution/scenarios/uac_hold_and_park.xml", free_tcp_udp_port(),
                                parker_folder, sip_port, {"-key", "callee", "42", "-key", "refer_to", "*85"});
        auto ready = [&w] { return w.reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
        wait_until([&] {
            if (!parker_done && waitpid(parker, &parker_status, WNOHANG) == parker)
                parker_done = true;
            return ready() || parker_done;
        }, 60);
        bool last = parker_done && !ready();
        if (last)
            set_dnd("42@localhost", "pw42", "true");
        bodies.push_back(w.reply.get().body());
        if (last && bodies.back().find("<account>42</account>") == std::string::npos) {
            // The call's last change answered this wait before 42's switch:
            // the switch is kept in the session for the next wait.
            waiting_request next;
            start_wait(next);
            bodies.push_back(next.reply.get().body());
        }
        if (last)
            break;
    }
    stop(phone);
    ASSERT_TRUE(parker_done) << slurp_file(parker_folder + "/sipp.txt");
    EXPECT_TRUE(WIFEXITED(parker_status) && WEXITSTATUS(parker_status) == 0)
        << "41 holds, gets 202 for its REFER, then its BYE\n" << slurp_file(parker_folder + "/sipp.txt") << log_text();
    ASSERT_NE(bodies.back().find("<account>42</account>"), std::string::npos) << bodies.back();
    std::string all;
    for (const std::string& body : bodies) {
        all += body;
        EXPECT_EQ(xmllint(body, "--noout"), "exit=0") << body;
        EXPECT_EQ(xmllint(body, "--xpath 'count(//Call[not(parent::Calls)])'"), "0exit=0") << body;
        EXPECT_EQ(xmllint(body, "--xpath 'count(/resultSet/*[not(self::responseType or self::responseToken or "
                                "self::Calls or self::Extensions)])'"),
                  "0exit=0")
            << body;
    }
    EXPECT_NE(all.find("<from>41</from>"), std::string::npos) << "41's call was shown" << all;
}

TEST_F(console_daemon, a_wait_whose_session_ends_is_answered_no_content)
{
    start_console();
    ASSERT_EQ(waccalls("start").status(), "HTTP/1.1 200 Ok");
    waiting_request w;
    start_wait(w);
    auto before = steady::now();
    answer out = get("/logout.htm", console);
    EXPECT_EQ(out.status(), "HTTP/1.1 200 Ok");
    answer a = w.reply.get();
    EXPECT_EQ(a.status(), "HTTP/1.1 204 No Content") << a.text;
    EXPECT_LT(seconds_between(before, w.answered_at), answered_soon) << "not held to the two-minute time-out";
}

TEST_F(console_daemon, an_unknown_action_and_a_page_on_one_connection_are_answered_in_order)
{
    start_console();
    std::string head = " HTTP/1.1\r\nHost: localhost\r\nCookie: session=" + console + "\r\n";
    std::string both = http_exchange(http_port, "GET /ajax.htm?action=nosuch" + head + "\r\nGET /usr_index.htm" +
                                                    head + "Connection: close\r\n\r\n");
    ASSERT_EQ(both.rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u) << both.substr(0, 300);
    size_t second = both.find("HTTP/1.1 200 Ok\r\n");
    EXPECT_NE(second, std::string::npos) << both.substr(0, 600);
}

}  // namespace console_daemon_test
