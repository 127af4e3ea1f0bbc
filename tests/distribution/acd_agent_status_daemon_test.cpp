// An ACD agent's status word, read from outside while the daemon runs:
// agent_status_daemon (pbx with a line hook) answers `get_acd_agent_status`
// of queue 500 for a name. Agents 40-44 of localhost register sipp phones
// with Digest; 45 (no password) calls the queue. Queue 500 lists
// "43 41 40 42 99" with `recover_time` empty and rings one agent a stage in
// list order, the next stage 30 s later. The words in their order:
// do-not-disturb (40 by its phone's code) reads "dnd" also once 40 is
// unregistered; 42, unregistered with `cfr` 44, reads "not registered"
// until 44 registers; 41 answers a queue call: "in call" while it talks,
// "recovering" after the end, "available" about 5 s after it; 43's phone
// ringing for the queue: "in call"; 99 (no account) reads the empty text.
// Also the queue's agent list and, while no agent is there, its waiting
// callers (45 "Ann" and 46 "Bob"). 44 may log in and out of the queue
// (its `jump`), which the SOAP agent requests do.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "db/column_names.h"
#include "tests/common/command_output.h"
#include "tests/common/line_daemon_client.h"
#include "tests/common/row_files.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/sipp_trace.h"
#include "tests/common/wait_until.h"

namespace acd_agent_status_daemon_test {

typedef std::chrono::steady_clock clock_type;

double seconds_since(clock_type::time_point start)
{
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

class acd_agent_status_daemon : public line_daemon_test {
protected:
    int phones_made = 0;
    int registers_sent = 0;   // CSeq: counted up over all agents

    void SetUp() override
    {
        line_daemon_test::SetUp();
        use_line_daemon("agent_status_daemon", "PBX_AGENT_STATUS_DAEMON_PORT");
        write_settings("<log_level>9</log_level><allow_empty_passwords>true</allow_empty_passwords>"
                       "<codec_preference>8</codec_preference><ring180>true</ring180>");
        write_domain_rows(dir, 1, "localhost",
                          {{column::camp_enabled, "false"}, {column::code_dnde, "*78"}, {column::code_dndd, "*79"}});
        for (int agent : {40, 41, 42, 43, 44}) {
            std::string name = std::to_string(agent);
            row_cells cells = {{column::password, "pw" + name}, {column::mb_enable, "false"}};
            if (agent == 42)
                cells.push_back({column::cfr, "44"});
            if (agent == 44)
                cells.push_back({column::web_pass, "w44"});
            write_account_rows(dir, agent, 1, "extensions", name, cells);
        }
        write_account_rows(dir, 45, 1, "extensions", "45", {{column::mb_enable, "false"}, {column::first_name, "Ann"}});
        write_account_rows(dir, 46, 1, "extensions", "46", {{column::mb_enable, "false"}, {column::first_name, "Bob"}});
        write_account_rows(dir, 500, 1, "acds", "500",
                           {{column::agents, "43 41 40 42 99"}, {column::all_agents, "43 41 40 42 99"},
                            {column::algorithm, "list"}, {column::delay, "30"}, {column::jump, "44"}});
        // The page a queue page's session opens first: it names the queue.
        mkdir((dir + "/html").c_str(), 0700);
        write_text_file(dir + "/html/queue.htm", "<!DOCTYPE html><html><head><title>q</title></head><body>"
                                                 "{ssi set queue 500}</body></html>");
        start(foreground_args());
        ASSERT_TRUE(wait_sip_ports(sip_port, 20)) << err();
        connect_control(20);
    }

    std::string web(const std::string& arguments)
    {
        return command_output("curl -s -i -m 20 " + arguments + " 2>&1");
    }

    // A session of 44 logged in and showing queue 500.
    std::string queue_page_session()
    {
        std::string base = "http://127.0.0.1:" + std::to_string(http_port);
        std::smatch m;
        std::regex cookie("Set-Cookie: session=\"?([0-9a-z]{20})");
        std::string first = web("'" + base + "/'");
        if (!std::regex_search(first, m, cookie))
            return "";
        std::string login = web("-H 'Cookie: session=" + m[1].str() +
                                "' -d 'login_account=44@localhost&login_password=w44&login_type=user&login=1' '" + base +
                                "/login.htm'");
        if (!std::regex_search(login, m, cookie))
            return "";
        std::string id = m[1].str();
        web("-H 'Cookie: session=" + id + "' '" + base + "/queue.htm'");
        return id;
    }

    // The body of the queue's calls answer with the labels.
    std::string queue_calls(const std::string& session, const std::string& labels)
    {
        std::string answer = web("-H 'Cookie: session=" + session + "' 'http://127.0.0.1:" +
                                 std::to_string(http_port) + "/ajax.htm?action=acd_calls&" + labels + "'");
        size_t at = answer.find("\r\n\r\n");
        return at == std::string::npos ? "(" + answer + ")" : answer.substr(at + 4);
    }

    std::string folder() const { return dir.substr(0, dir.rfind('/')); }

    std::string new_folder(const std::string& name)
    {
        std::string path = folder() + "/" + name + "-" + std::to_string(++phones_made);
        mkdir(path.c_str(), 0700);
        return path;
    }

    // The agent's status word as the daemon answers it; the raw answer in
    // angle brackets when it is not a quoted word.
    std::string word(const std::string& agent)
    {
        std::string answer = ask("status 500 " + agent + " localhost");
        const std::string head = "status \"";
        if (answer.size() > head.size() && answer.rfind(head, 0) == 0 && answer.back() == '"')
            return answer.substr(head.size(), answer.size() - head.size() - 1);
        return "<" + answer + ">";
    }

    // Reads until the reading is the expected one (up to seconds, every
    // 100 ms): the last reading.
    static std::string read_until(const std::function<std::string()>& read, const std::string& expected,
                                  int seconds)
    {
        clock_type::time_point start = clock_type::now();
        std::string got = read();
        while (got != expected && seconds_since(start) < seconds) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            got = read();
        }
        return got;
    }

    std::string wait_word(const std::string& agent, const std::string& expected, int seconds = 20)
    {
        return read_until([&] { return word(agent); }, expected, seconds);
    }

    // The daemon's answer to the command, asked until it is the expected one.
    std::string wait_answer(const std::string& command, const std::string& expected, int seconds = 20)
    {
        return read_until([&] { return ask(command); }, expected, seconds);
    }

    // The agent's binding at the phone's port for the seconds (0 removes
    // it), sent with Digest from the port (a free one when 0): sipp's exit
    // code, 0 when the daemon answered 200. The agent's REGISTERs share one
    // Call-ID and count their CSeq up, as a phone's do while it runs.
    int register_agent(const std::string& agent, int phone_port, int expires, int from_port = 0)
    {
        std::string out = new_folder("register" + agent);
        int cseq = 2 * ++registers_sent;
        pid_t p = sipp_start("tests/distribution/scenarios/uac_register_agent.xml",
                             from_port != 0 ? from_port : free_tcp_udp_port(), out, sip_port,
                             {"-key", "user", agent, "-key", "phone_port", std::to_string(phone_port), "-key",
                              "expires", std::to_string(expires), "-key", "cseq1", std::to_string(cseq - 1), "-key",
                              "cseq2", std::to_string(cseq), "-cid_str", "agent" + agent + "@127.0.0.1", "-au", agent,
                              "-ap", "pw" + agent});
        int code = sipp_exit_code(p, 40);
        EXPECT_EQ(code, 0) << slurp_file(out + "/sipp.txt") << slurp_file(out + "/sipp-errors.txt");
        return code;
    }

    // A MESSAGE of type application/x-buttons to the code from the agent's
    // registered port: sipp's exit code, 0 for a 200.
    int send_code(const std::string& agent, int port, const std::string& code)
    {
        std::string out = new_folder("code" + agent);
        pid_t p = sipp_start("tests/calls/scenarios/send_message.xml", port, out, sip_port,
                             {"-key", "from_user", agent, "-key", "to_user", code, "-key", "content_type",
                              "application/x-buttons", "-key", "body", "k=1", "-au", agent, "-ap", "pw" + agent});
        int result = sipp_exit_code(p, 40);
        EXPECT_EQ(result, 0) << slurp_file(out + "/sipp.txt") << slurp_file(out + "/sipp-errors.txt");
        return result;
    }

    // The agent's phone playing the scenario in a folder of its own,
    // registered; its sipp process.
    pid_t start_phone(const std::string& agent, const std::string& scenario, std::string& out_folder)
    {
        out_folder = new_folder("phone" + agent);
        int port = free_tcp_udp_port();
        pid_t phone = sipp_start(scenario, port, out_folder);
        if (phone > 0)
            started.push_back(phone);
        register_agent(agent, port, 300);
        return phone;
    }

    // The caller (45 unless named) calls the queue (answered by it at once)
    // with the display name and hangs up hold_ms after that answer; its sipp
    // process.
    pid_t start_caller(int hold_ms, std::string& out_folder, const std::string& caller_name = "45",
                       const std::string& display = "45")
    {
        out_folder = new_folder("caller");
        pid_t caller = sipp_start("tests/distribution/scenarios/uac_queue_caller_named.xml", free_tcp_udp_port(),
                                  out_folder, sip_port,
                                  {"-key", "caller", caller_name, "-key", "display", display, "-key", "to", "500", "-d",
                                   std::to_string(hold_ms), "-mi", "127.0.0.1", "-mp",
                                   std::to_string(free_media_port())});
        if (caller > 0)
            started.push_back(caller);
        return caller;
    }
};

TEST_F(acd_agent_status_daemon, the_words_follow_the_agents_phones_and_calls)
{
    // Do-not-disturb and registrations: 40 sends its codes from the port
    // it registers (the daemon takes a feature code only from a registered
    // phone); 42's calls go to 44.
    int port40 = free_tcp_udp_port();
    struct step {
        const char* what;
        std::function<int()> act;   // 0 when the phone's request was answered 200
        const char* agent;
        const char* word;
    } steps[] = {
        {"nothing registered", [] { return 0; }, "40", "not registered"},
        {"40 registers", [&] { return register_agent("40", port40, 300, port40); }, "40", "available"},
        {"40 unregisters", [&] { return register_agent("40", port40, 0, port40); }, "40", "not registered"},
        {"40 registers again", [&] { return register_agent("40", port40, 300, port40); }, "40", "available"},
        {"40 turns do-not-disturb on", [&] { return send_code("40", port40, "*78"); }, "40", "dnd"},
        {"40 unregisters in do-not-disturb", [&] { return register_agent("40", port40, 0, port40); }, "40", "dnd"},
        {"42 unregistered, 44 too", [] { return 0; }, "42", "not registered"},
        {"44 registers", [&] { return register_agent("44", free_tcp_udp_port(), 300); }, "42", "available"},
        {"44 itself", [] { return 0; }, "44", "available"},
        {"a name in the list that is no account", [] { return 0; }, "99", ""},
        {"a name nowhere", [] { return 0; }, "4711", ""},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_EQ(s.act(), 0) << log_text();
        EXPECT_EQ(wait_word(s.agent, s.word), s.word) << log_text();
    }
    // The rest: 40 stayed in do-not-disturb, 41 and 43 have not registered.
    EXPECT_EQ(word("40"), "dnd");
    EXPECT_EQ(word("41"), "not registered");
    EXPECT_EQ(word("43"), "not registered");
    EXPECT_EQ(ask("agents 500 localhost"), "agents \"43, 41, 40, 42\"");
    EXPECT_EQ(ask("status 501 41 localhost"), "error");
    EXPECT_EQ(ask("status 500 41 other.org"), "error");

    // 41 answers a call of the queue (43 unregistered is passed over): in
    // call while it talks; after the end recovering, until the recovery
    // time of 5 s (`recover_time` empty) has passed.
    std::string phone41_folder, caller_folder;
    pid_t phone41 = start_phone("41", "tests/distribution/scenarios/uas_answering_at_once.xml", phone41_folder);
    ASSERT_GT(phone41, 0);
    EXPECT_EQ(wait_word("41", "available"), "available");
    pid_t caller = start_caller(4000, caller_folder);
    ASSERT_GT(caller, 0);
    EXPECT_EQ(wait_word("41", "in call"), "in call") << log_text();
    ASSERT_EQ(sipp_exit_code(caller, 40), 0) << slurp_file(caller_folder + "/sipp.txt") << log_text();
    clock_type::time_point ended = clock_type::now();
    std::vector<std::pair<double, std::string>> read;
    do {
        read.push_back({seconds_since(ended), word("41")});
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (read.back().second != "available" && seconds_since(ended) < 20);
    std::string seen;
    for (const auto& r : read)
        seen += std::to_string(r.first) + " " + r.second + "\n";
    // The caller's end reaches 41's leg a moment after the caller has its
    // answer: "in call" may be read first, within a second.
    size_t first = 0;
    while (first < read.size() && read[first].second == "in call" && read[first].first < 1.0)
        first++;
    ASSERT_GE(read.size(), first + 2) << seen;
    for (size_t i = first; i + 1 < read.size(); i++)
        EXPECT_EQ(read[i].second, "recovering") << seen;
    EXPECT_EQ(read.back().second, "available") << seen;
    // Ended 3 s ago: still recovering. Rounded to the second, the 5 s have
    // passed 4.5 s after the end (the test notices the end a little later).
    EXPECT_GE(read[read.size() - 2].first, 3.0) << seen;
    EXPECT_GE(read.back().first, 4.0) << seen;
    EXPECT_LT(read.back().first, 7.5) << seen;
    EXPECT_EQ(sipp_exit_code(phone41, 20), 0) << slurp_file(phone41_folder + "/sipp.txt");
    EXPECT_EQ(sipp_received_requests(sipp_messages(phone41_folder), "INVITE"), 1);

    // 43 registers a phone that rings until cancelled and is the first of
    // the list the queue rings for the next caller: in call while it rings,
    // available again once the caller has gone.
    std::string phone43_folder;
    pid_t phone43 = start_phone("43", "tests/ivr/scenarios/uas_ringing_until_cancel.xml", phone43_folder);
    ASSERT_GT(phone43, 0);
    EXPECT_EQ(wait_word("43", "available"), "available");
    caller = start_caller(6000, caller_folder);
    ASSERT_GT(caller, 0);
    EXPECT_EQ(wait_word("43", "in call"), "in call") << log_text();
    // The daemon's INVITE can reach sipp's message trace a moment after the
    // status says "in call": wait for it there.
    std::string ringing;
    wait_until([&] {
        ringing = sipp_messages(phone43_folder);
        return sipp_received_requests(ringing, "INVITE") >= 1;
    }, 10);
    EXPECT_EQ(sipp_received_requests(ringing, "INVITE"), 1) << ringing;
    EXPECT_EQ(sipp_received_requests(ringing, "CANCEL"), 0) << ringing;
    ASSERT_EQ(sipp_exit_code(caller, 40), 0) << slurp_file(caller_folder + "/sipp.txt") << log_text();
    EXPECT_EQ(sipp_exit_code(phone43, 20), 0) << slurp_file(phone43_folder + "/sipp.txt");
    EXPECT_EQ(sipp_received_requests(sipp_messages(phone43_folder), "CANCEL"), 1);
    EXPECT_EQ(wait_word("43", "available"), "available") << log_text();
    EXPECT_EQ(word("41"), "available");
    EXPECT_EQ(word("40"), "dnd");
}

// No agent has registered: the callers wait in the queue, listed in the
// order they came, each by its account's name and number (not the display
// name its phone sends), until they hang up.
TEST_F(acd_agent_status_daemon, the_waiting_callers_are_listed_until_they_hang_up)
{
    std::string ann_folder, bob_folder;
    pid_t ann = start_caller(15000, ann_folder, "45", "Someone");
    ASSERT_GT(ann, 0);
    EXPECT_EQ(wait_answer("calls 500 localhost", "calls \"Ann (45)\""), "calls \"Ann (45)\"") << log_text();
    pid_t bob = start_caller(3000, bob_folder, "46", "Someone");
    ASSERT_GT(bob, 0);
    EXPECT_EQ(wait_answer("calls 500 localhost", "calls \"Ann (45)\" \"Bob (46)\""),
              "calls \"Ann (45)\" \"Bob (46)\"")
        << log_text();
    EXPECT_EQ(sipp_exit_code(bob, 40), 0) << slurp_file(bob_folder + "/sipp.txt") << log_text();
    EXPECT_EQ(wait_answer("calls 500 localhost", "calls \"Ann (45)\""), "calls \"Ann (45)\"") << log_text();
    EXPECT_EQ(sipp_exit_code(ann, 40), 0) << slurp_file(ann_folder + "/sipp.txt") << log_text();
    EXPECT_EQ(wait_answer("calls 500 localhost", "calls"), "calls") << log_text();
    EXPECT_EQ(ask("calls 501 localhost"), "error");
}

// A queue page's calls answer is made once per 5 s for every session: a
// caller who arrives within that time shows only in the next answer.
TEST_F(acd_agent_status_daemon, queue_pages_share_one_calls_answer_for_five_seconds)
{
    std::string first = queue_page_session(), second = queue_page_session();
    ASSERT_EQ(first.size(), 20u);
    ASSERT_EQ(second.size(), 20u);
    clock_type::time_point made = clock_type::now();
    std::string empty = queue_calls(first, "c=C&r=R&w=W");
    EXPECT_EQ(empty, "<?xml version=\"1.0\"?>\r\n<ResultSet><Calls></Calls></ResultSet>\r\n");
    std::string ann_folder;
    pid_t ann = start_caller(15000, ann_folder, "45", "Someone");
    ASSERT_GT(ann, 0);
    // Until the answer's lifetime is nearly over, every session gets it as it
    // was, whatever labels it sends; whether the caller was already waiting
    // then is noted, so that the check is known to have meant something.
    bool waiting_while_cached = false;
    while (seconds_since(made) < 4.0) {
        bool waiting = ask("calls 500 localhost") == "calls \"Ann (45)\"";
        std::string answer = queue_calls(second, "c=X&r=Y&w=Z");
        if (seconds_since(made) >= 4.0)
            break;
        EXPECT_EQ(answer, empty);
        waiting_while_cached = waiting_while_cached || waiting;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_TRUE(waiting_while_cached) << "the caller reached the queue only after the answer's lifetime";
    EXPECT_EQ(wait_answer("calls 500 localhost", "calls \"Ann (45)\""), "calls \"Ann (45)\"") << log_text();
    std::string shown = queue_calls(second, "c=X&r=Y&w=Z");
    for (int i = 0; i < 40 && shown.find("45") == std::string::npos; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        shown = queue_calls(second, "c=X&r=Y&w=Z");
    }
    EXPECT_GE(seconds_since(made), 4.5);
    EXPECT_NE(shown.find("&lt;tr&gt;"), std::string::npos) << shown;
    // Made anew for the second session: its label of a waiting call.
    EXPECT_NE(shown.find("&gt;Z&lt;"), std::string::npos) << shown;
    EXPECT_EQ(sipp_exit_code(ann, 40), 0) << slurp_file(ann_folder + "/sipp.txt") << log_text();
}

// The SOAP agent requests from the trusted local address: a registered
// extension logged in to the queue joins its agent list and reads
// "available"; logged out, it leaves the list again.
TEST_F(acd_agent_status_daemon, an_agent_logged_in_over_soap_is_available_until_logged_out)
{
    auto soap = [&](const std::string& request) {
        return web("-H 'Content-Type: text/xml' --data-binary '<soap:Envelope xmlns:soap="
                   "\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><" + request + "><Agent>44</Agent>"
                   "<Domain>localhost</Domain><Acd>500</Acd></" + request + "></soap:Body></soap:Envelope>' "
                   "'http://127.0.0.1:" + std::to_string(http_port) + "/soap'");
    };
    ASSERT_EQ(register_agent("44", free_tcp_udp_port(), 300), 0);
    EXPECT_EQ(ask("agents 500 localhost"), "agents \"43, 41, 40, 42\"");
    std::string login = soap("AgentLogin");
    EXPECT_NE(login.find("<Ok>true</Ok>"), std::string::npos) << login << log_text();
    EXPECT_EQ(ask("agents 500 localhost"), "agents \"44, 43, 41, 40, 42\"");
    EXPECT_EQ(word("44"), "available");
    std::string logout = soap("AgentLogout");
    EXPECT_NE(logout.find("<Ok>true</Ok>"), std::string::npos) << logout << log_text();
    EXPECT_EQ(ask("agents 500 localhost"), "agents \"43, 41, 40, 42\"");
}

}  // namespace acd_agent_status_daemon_test
