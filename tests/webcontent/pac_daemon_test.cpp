// The personal assistant console of a started pbx, seen with curl and
// xmllint: the state answer ("pacusers") with its own and watched
// extensions, the queue and room lists ("pacqueue", "pacconf") with the
// agents' status following registration and do-not-disturb, the switch
// ("pacdnd"), the long poll ("paccalls") woken by a sipp call, the refusal
// while the console is disabled, and requests that try another account,
// another domain or markup in a name.
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <future>

#include "tests/common/command_output.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/http_answer.h"
#include "tests/common/ports.h"
#include "tests/common/row_files.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/wait_until.h"
#include "tests/common/xmllint_output.h"

namespace pac_daemon_test {

using steady = std::chrono::steady_clock;
using answer = http_answer;

const char* const waiting_line = "Web: console waits, answer pause";

class pac_daemon : public daemon_test {
protected:
    std::string console;    // the console session of 201

    std::string url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(http_port) + path; }

    answer get(const std::string& path, const std::string& session)
    {
        return curl_answer("--max-time 150 -H 'Cookie: session=" + session + "' '" + url(path) + "'");
    }

    // A console session by the login of the personal assistant console.
    std::string log_in(const std::string& account, const std::string& password)
    {
        answer in{command_output("curl -s -i --max-time 30 -d 'login_account=" + account + "&login_password=" +
                                 password + "&login_type=pac&login=1' '" + url("/pac_login.htm") + "'")};
        EXPECT_EQ(in.header("Location"), "pac_user.htm") << in.text;
        // The page after the login, as a browser loads it: it renews the
        // session (a console login alone lives a minute).
        get("/pac_user.htm", in.session_cookie());
        return in.session_cookie();
    }

    // localhost: the console 201 (a first name with markup) watching "2*"
    // and choosing queue 500, rooms 300 and 310 and the extension 202 (no
    // queue, no room); 202 and 203; queue 500 with the agents; room 300 and
    // 310. b.test: its own 202 and 204.
    void start_pac(const std::string& extra = "", const std::string& agents = "201 201")
    {
        write_domain_rows(dir, 1, "localhost");
        write_domain_rows(dir, 2, "b.test");
        write_account_rows(dir, 201, 1, "extensions", "201",
                           {{"web_pass", "pw201"}, {"pacusers", "2* 500 300 310 202"}, {"first_name", "<b>&"},
                            {"dnd", "false"}, {"mb_enable", "false"}});
        write_account_rows(dir, 202, 1, "extensions", "202",
                           {{"web_pass", "pw202"}, {"pacusers", "201"}, {"mb_enable", "false"}});
        write_account_rows(dir, 203, 1, "extensions", "203", {{"mb_enable", "false"}});
        write_account_rows(dir, 500, 1, "acds", "500", {{"agents", agents}, {"all_agents", agents}});
        write_account_rows(dir, 300, 1, "conferences", "300", {{"name", "Room <1>"}, {"type", "open"}});
        write_account_rows(dir, 310, 1, "conferences", "310", {{"name", "Quiet"}});
        write_account_rows(dir, 62, 2, "extensions", "202", {{"web_pass", "pw62"}});
        write_account_rows(dir, 64, 2, "extensions", "204", {{"web_pass", "pw64"}});
        write_settings("<log_level>9</log_level><allow_empty_passwords>true</allow_empty_passwords>"
                       "<ring180>true</ring180>" +
                       extra);
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
        ASSERT_TRUE(wait_sip_ports(sip_port, 20)) << err();
        console = log_in("201@localhost", "pw201");
        ASSERT_EQ(console.size(), 20u);
    }

    std::string body(const std::string& query, const std::string& session = "")
    {
        answer a = get("/ajax.htm?" + query, session.empty() ? console : session);
        EXPECT_EQ(a.status(), "HTTP/1.1 200 Ok") << query << "\n" << a.text;
        EXPECT_EQ(a.header("Content-Type"), "text/xml") << query;
        return a.body();
    }

    std::string xpath(const std::string& xml, const std::string& expression)
    {
        std::string out = xmllint_output(dir, xml, "--xpath '" + expression + "'");
        size_t at = out.rfind("exit=");
        return out.substr(0, at);
    }

    std::string valid(const std::string& xml) { return xmllint_output(dir, xml, "--noout"); }

    // The status of both agent entries of queue 500, once they read the word.
    std::string wait_agents(const std::string& word)
    {
        std::string got;
        wait_until(
            [&] {
                got = xpath(body("action=pacqueue"), "string(//Acd/Agent[1]/S)") + "|" +
                      xpath(body("action=pacqueue"), "string(//Acd/Agent[2]/S)");
                return got == word + "|" + word;
            },
            20);
        return got;
    }

    // A registration of the extension from the port, by sipsak (exit 0).
    void register_at(const std::string& user, int port)
    {
        std::string out = command_output("timeout 20 sipsak -U -vvv -x 300 -l " + std::to_string(port) + " -u " +
                                         user + " -s sip:" + user + "@localhost -p 127.0.0.1:" +
                                         std::to_string(sip_port) + " -H 127.0.0.1 2>&1; echo exit=$?");
        ASSERT_NE(out.find("exit=0"), std::string::npos) << out;
    }

    // The phone of the extension playing the scenario, registered at its port.
    void start_phone(const std::string& user, const std::string& scenario)
    {
        int phone_port = free_tcp_udp_port();
        pid_t phone = sipp_start(scenario, phone_port, folder("phone" + user));
        ASSERT_GT(phone, 0);
        started.push_back(phone);
        std::string register_folder = folder("register" + user);
        pid_t registering = sipp_start("tests/webcontent/scenarios/uac_register_phone.xml", free_tcp_udp_port(),
                                       register_folder, sip_port,
                                       {"-key", "user", user, "-key", "phone_port", std::to_string(phone_port)});
        ASSERT_EQ(sipp_exit_code(registering, 30), 0) << slurp_file(register_folder + "/sipp.txt");
    }

    // Reads until the reading is the expected one (up to 20 s): the last one.
    std::string read_until(const std::function<std::string()>& read, const std::string& expected)
    {
        std::string got;
        wait_until(
            [&] {
                got = read();
                return got == expected;
            },
            20);
        return got;
    }

    std::string folder(const std::string& name)
    {
        std::string path = dir.substr(0, dir.rfind('/')) + "/" + name;
        mkdir(path.c_str(), 0700);
        return path;
    }
};

TEST_F(pac_daemon, the_state_answer_shows_the_own_and_the_watched_extensions)
{
    start_pac("<pac_call_info>false</pac_call_info>");
    std::string state = body("action=pacusers&token=t1");
    EXPECT_EQ(valid(state), "exit=0") << state;
    EXPECT_EQ(state.rfind("<?xml version=\"1.0\"?>\r\n<ResultSet><Me><Account>201</Account><F>&lt;b&gt;&amp;</F><D></D>"
                          "<DND>false</DND><VM>0/0</VM><Credit>0</Credit><R>0</R><ParkOrbit>0</ParkOrbit>",
                          0),
              0u)
        << state;
    EXPECT_EQ(xpath(state, "string(//Me/F)"), "<b>&") << "the name arrives as text";
    EXPECT_EQ(xpath(state, "//Ex/Account/text()"), "202203") << "watched by 2*, in name order; not b.test's" << state;
    EXPECT_EQ(xpath(state, "string(//Ex[Account=\"202\"]/VM)") + "|" + xpath(state, "string(//Ex[Account=\"202\"]/Credit)"),
              "|");
    EXPECT_EQ(xpath(state, "count(//ParkOrbit)"), "3");
    EXPECT_EQ(xpath(state, "count(//ParkOrbit[. != \"0\"])"), "0");
    EXPECT_EQ(xpath(state, "//Me/AS"), "<AS><ACD><Q>500</Q><S>not registered</S></ACD></AS>") << state;
    EXPECT_NE(state.find("<Token>t1</Token></ResultSet>\r\n"), std::string::npos) << state;

    // 202's own console: its empty message count and credit read "0/0" and "0".
    std::string other = body("action=pacusers", log_in("202@localhost", "pw202"));
    EXPECT_EQ(xpath(other, "string(//Me/VM)") + "|" + xpath(other, "string(//Me/Credit)"), "0/0|0") << other;
    EXPECT_EQ(xpath(other, "string(//Ex/Account)"), "201");
    EXPECT_EQ(xpath(other, "string(//Ex/F)"), "<b>&");
    EXPECT_EQ(other.find("<Token>"), std::string::npos) << "no token asked";

    // Another account's id in the query: still the session's own account.
    std::string own = body("action=pacusers&id=203&domain=2");
    EXPECT_EQ(xpath(own, "string(//Me/Account)"), "201") << own;
    EXPECT_EQ(xpath(own, "count(//Ex)"), "2") << own;
}

TEST_F(pac_daemon, the_queue_and_room_lists_hold_the_named_accounts_only)
{
    start_pac();
    std::string queues = body("action=pacqueue");
    EXPECT_EQ(valid(queues), "exit=0") << queues;
    EXPECT_EQ(queues, "<?xml version=\"1.0\"?>\r\n<ResultSet><Acd><N>500</N>"
                      "<Agent><A>201</A><S>not registered</S></Agent><Agent><A>201</A><S>not registered</S></Agent>"
                      "</Acd></ResultSet>\r\n")
        << "2* and 202 list nothing; no caller waits";
    std::string rooms = body("action=pacconf");
    EXPECT_EQ(valid(rooms), "exit=0") << rooms;
    EXPECT_EQ(rooms, "<?xml version=\"1.0\"?>\r\n<ResultSet><Conf><N>300</N><D>Room &lt;1&gt;</D><T>open</T></Conf>"
                     "<Conf><N>310</N><D>Quiet</D><T></T></Conf></ResultSet>\r\n")
        << "rooms without calls have no <List>";

    // The agents' status follows the phone: registered, then do-not-disturb
    // by the console's switch, and back.
    register_at("201", free_tcp_udp_port());
    EXPECT_EQ(wait_agents("available"), "available|available");
    EXPECT_EQ(xpath(body("action=pacusers"), "string(//Me/R)"), "1");
    EXPECT_EQ(body("action=pacdnd"), "<?xml version=\"1.0\"?>\r\n<ResultSet></ResultSet>\r\n");
    EXPECT_EQ(xpath(body("action=pacusers"), "string(//Me/DND)"), "true");
    EXPECT_EQ(wait_agents("dnd"), "dnd|dnd");
    body("action=pacdnd");
    EXPECT_EQ(xpath(body("action=pacusers"), "string(//Me/DND)"), "false") << "two switches leave it as it was";
    EXPECT_EQ(wait_agents("available"), "available|available");

    // b.test's 204 chooses the same names: b.test has no such queue or room.
    std::string stranger = log_in("204@b.test", "pw64");
    EXPECT_EQ(body("action=pacqueue", stranger), "<?xml version=\"1.0\"?>\r\n<ResultSet></ResultSet>\r\n");
    EXPECT_EQ(body("action=pacdnd", stranger), "<?xml version=\"1.0\"?>\r\n<ResultSet></ResultSet>\r\n");
    EXPECT_EQ(xpath(body("action=pacusers"), "string(//Me/DND)"), "false") << "204's switch is its own";
}

TEST_F(pac_daemon, a_disabled_console_refuses_only_the_long_poll)
{
    start_pac("<web_console_disabled>true</web_console_disabled>");
    answer refused = get("/ajax.htm?action=paccalls", console);
    EXPECT_EQ(refused.status(), "HTTP/1.1 503 Service Unavailable") << refused.text;
    EXPECT_EQ(refused.header("Content-Type"), "text/xml");
    EXPECT_EQ(refused.body(),
              "PBX is running in a problem finding mode. Please contact the PBX administrator for detials");
    EXPECT_EQ(xpath(body("action=pacusers"), "string(//Me/Account)"), "201");
    EXPECT_EQ(xpath(body("action=pacqueue"), "string(//Acd/N)"), "500");
}

TEST_F(pac_daemon, a_call_to_the_console_answers_its_long_poll)
{
    start_pac("<pac_call_info>false</pac_call_info>");
    // 201's phone rings for every call; 201 is registered at its port.
    start_phone("201", "tests/calls/scenarios/uas_ringing_callee.xml");

    int before = count_in_log(waiting_line);
    steady::time_point answered_at;
    std::future<answer> reply = std::async(std::launch::async, [&] {
        answer a = get("/ajax.htm?action=paccalls", console);
        answered_at = steady::now();
        return a;
    });
    ASSERT_TRUE(wait_log_count(waiting_line, before + 1, 20)) << log_text();
    std::string caller_folder = folder("caller");
    pid_t caller = sipp_start("tests/webcontent/scenarios/uac_ringing_caller.xml", free_tcp_udp_port(), caller_folder,
                              sip_port, {"-key", "from", "202", "-key", "to", "201"});
    EXPECT_EQ(sipp_exit_code(caller, 30), 0) << slurp_file(caller_folder + "/sipp.txt");
    steady::time_point rang = steady::now();
    answer a = reply.get();
    ASSERT_EQ(a.status(), "HTTP/1.1 200 Ok") << a.text;
    EXPECT_LE(std::chrono::duration<double>(answered_at - rang).count(), 1.5);
    std::string state = a.body();
    EXPECT_EQ(valid(state), "exit=0") << state;
    EXPECT_EQ(xpath(state, "string(//Me/Calls/Call/To)"), "202") << state;
    EXPECT_NE(xpath(state, "string(//Me/Calls/Call/State)"), "") << state;
    EXPECT_NE(xpath(state, "string(//Me/Calls/Call/Id)"), "") << state;
    EXPECT_EQ(xpath(state, "string(//Ex[Account=\"202\"]/Calls/Call/To)"), "201") << state;
    EXPECT_EQ(xpath(state, "count(//Call)"), xpath(state, "count(//Call[Display=\"no\"])"));
    EXPECT_EQ(xpath(state, "count(//Call/Display/following-sibling::*)"), "0") << "Display ends each call";
    EXPECT_NE(state.find("<Token>" + console + "</Token>"), std::string::npos) << state;
}

TEST_F(pac_daemon, a_queue_call_and_a_room_call_show_in_the_lists)
{
    start_pac("", "203");
    auto queue_to = [&] {
        return xpath(body("action=pacusers"), "string(//Ex[Account=\"202\"]/Calls/Call[Type=\"acd\"]/To)");
    };
    auto waiting = [&] { return xpath(body("action=pacqueue"), "count(//Acd/Waiting/C[contains(., \"202\")])"); };
    // The extension calls the number and stays for the milliseconds after
    // the answer (sipp's output in the folder of the name).
    auto caller_into = [&](const std::string& caller, const std::string& number, const std::string& name,
                           const std::string& ms) {
        pid_t p = sipp_start("tests/distribution/scenarios/uac_queue_caller_listening.xml", free_tcp_udp_port(),
                             folder(name), sip_port,
                             {"-key", "caller", caller, "-key", "display", "Ann", "-key", "to", number, "-d", ms});
        EXPECT_GT(p, 0);
        started.push_back(p);
        return p;
    };
    // No agent is registered: 202 waits in the queue until it hangs up.
    std::string first_folder = folder("first");
    pid_t first = caller_into("202", "500", "first", "6000");
    EXPECT_EQ(read_until(queue_to, "500"), "500") << "the queue's number while the caller waits";
    EXPECT_EQ(read_until(waiting, "1"), "1");
    std::string queues = body("action=pacqueue");
    EXPECT_EQ(valid(queues), "exit=0") << queues;
    EXPECT_EQ(sipp_exit_code(first, 30), 0) << slurp_file(first_folder + "/sipp.txt");
    EXPECT_EQ(read_until(waiting, "0"), "0") << "listed only while it waits";

    // 203 registered: its phone rings, then answers.
    start_phone("203", "tests/webcontent/scenarios/uas_ringing_then_answering.xml");
    caller_into("202", "500", "caller", "15000");
    EXPECT_EQ(read_until(queue_to, "500"), "500");
    EXPECT_EQ(read_until(queue_to, "500(203)"), "500(203)") << "then the agent in parentheses";
    EXPECT_EQ(read_until([&] { return xpath(body("action=pacqueue"), "string(//Acd/Agent/S)"); }, "in call"), "in call");
    EXPECT_EQ(xpath(body("action=pacqueue"), "count(//Waiting)"), "0") << "nobody waits once the agent talks";
    EXPECT_EQ(xpath(body("action=pacusers"), "string(//Ex[Account=\"203\"]/AS/ACD/S)"), "in call");

    caller_into("203", "300", "room", "15000");
    auto people = [&] { return xpath(body("action=pacconf"), "string(//Conf[N=\"300\"]/List/P)"); };
    EXPECT_EQ(read_until(people, "203@localhost"), "203@localhost");
    std::string rooms = body("action=pacconf");
    EXPECT_EQ(valid(rooms), "exit=0") << rooms;
    EXPECT_EQ(xpath(rooms, "count(//Conf[N=\"310\"]/List)"), "0") << rooms;
}

}  // namespace pac_daemon_test
