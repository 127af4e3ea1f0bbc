// The SOAP administration and account requests on a started pbx, sent with
// curl from 127.0.0.1 (trusted) and read back with DBGet, the row files, the
// log and python's xml.etree: domains, extensions, paging groups, dial plans
// and trunks made and removed; registrations of sipp phones counted and
// listed; credit, agents and extension settings changed; what a domain
// administrator and a user may do.
//
// Rows: domain a.test (1, also "localhost" and "127.0.0.1", credit 10) with the users 201
// (account 11, SIP password sip201), 202 (13), 203 (14), the domain
// administrator 100 (12), the ACD queue 500 (15) and the hunt group 600
// (16); domain b.test (2) with 301 (21).
#include <gtest/gtest.h>

#include <future>
#include <regex>
#include <string>
#include <vector>

#include "tests/apis/csta_daemon_fixture.h"
#include "tests/common/baresip_peer.h"
#include "tests/common/sipp_peer.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace soap_admin_daemon_test {

using login_daemon_test::answer;

// The requests are pasted in unchanged and unescaped, so a value holding < or & must be escaped by
// the caller. Several request elements may be joined in one string.
std::string request_envelope(const std::string& requests)
{
    return "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>" + requests +
           "</soap:Body></soap:Envelope>";
}

// The reply element inside the envelope; the whole body when it has none.
std::string reply_element(const std::string& body)
{
    size_t at = body.find("<env:Body>");
    size_t end = body.find("</env:Body>");
    // Some replies come without an envelope, as those of CountRegistrations do. Returning the
    // whole body lets such a reply be compared in the same way, and shows an unexpected page in
    // full when a comparison fails.
    if (at == std::string::npos || end == std::string::npos)
        return body;
    // 10 is the length of the opening tag <env:Body>. With that tag at 20 and the closing one at
    // 50, the element starts at 30 and is 50 - 20 - 10 = 20 characters long.
    return body.substr(at + 10, end - at - 10);
}

// <Name>value</Name>... of the pairs, as a request's parameters.
std::string elements(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    // A vector of pairs rather than a map keeps the parameters in the order written and would let
    // a name appear twice. Values go in as they are, without XML escaping.
    std::string out;
    for (const auto& p : pairs)
        out += "<" + p.first + ">" + p.second + "</" + p.first + ">";
    return out;
}

// Serves requests whose parameters are flat. Those with nested parts, such as the Entry of a dial
// plan or the Column of DBSet, are written out by hand in the cases.
std::string request(const std::string& name, const std::vector<std::pair<std::string, std::string>>& pairs)
{
    return "<" + name + ">" + elements(pairs) + "</" + name + ">";
}

// Index 0 is what a refused create request answers, so most callers pass "0". A successful DBSet
// answers with the index of the row it changed.
std::string index_reply(const std::string& name, const std::string& index)
{
    return "<sns:" + name + "><Index>" + index + "</Index></sns:" + name + ">";
}

// The items are joined by the caller, since a reply may hold more than one: ok_true + ok_true for
// two dial plans deleted at once, or ok_false followed by an Index for a refused trunk.
std::string ok_reply(const std::string& name, const std::string& items)
{
    return "<sns:" + name + ">" + items + "</sns:" + name + ">";
}

const std::string ok_true = "<Ok>true</Ok>";
const std::string ok_false = "<Ok>false</Ok>";

// The daemon that the cases whose changes leave the others' rows, accounts
// and registrations alone share: started by the first of them, ended with
// the suite. Its folder and ports stand in for each such case's own.
struct shared_soap_daemon {
    // 0 means that no shared daemon runs. join_shared_soap starts one on that value and
    // TearDownTestSuite stops nothing on it.
    pid_t pid = 0;
    std::string dir, stderr_path;
    int http_port = 0, https_port = 0, ldap_port = 0, snmp_port = 0, tftp_port = 0, sip_port = 0, sip_tls_port = 0;
};

// Adds to the login fixture a daemon with a fixed set of rows and the helpers to talk to it. A
// case first calls either join_shared_soap or start_soap, which set the folder and ports the other
// helpers use. Requests then go out through soap, and the effects are read back with cell, search
// and wait_log. A case that changes rows others rely on must take start_soap, because changes on
// the shared daemon last until the suite ends.
class soap_admin_daemon : public login_daemon_test::login_daemon {
protected:
    // Numbers the request files and the sipp folders so that those of one case do not overwrite
    // each other. Googletest builds a new fixture object for each case, so the count begins at 0
    // again in the shared folder and later cases reuse the names.
    int files = 0;
    // Static because the fixture object is gone after each case while the daemon has to outlast
    // it.
    static shared_soap_daemon shared;
    // Empty until join_shared_soap has switched the case to the shared daemon. TearDown takes that
    // as the sign that dir and stderr_path need no switching back.
    std::string own_dir, own_stderr_path;   // this case's folder while it uses the shared daemon
    // An offset in bytes. It stays 0 in a case with a daemon of its own, which then sees its whole
    // log.
    size_t log_mark = 0;                    // the shared daemon's log before this case

    static void TearDownTestSuite()
    {
        if (shared.pid > 0)
            stop(shared.pid);
        // Cutting dir at its last slash gives the temporary folder around it: /tmp/x/work leads to
        // the removal of /tmp/x. The request files and sipp folders, written at dir/../, go with
        // it. Without the test for an empty dir the command would run even when no case had
        // joined.
        if (!shared.dir.empty() && system(("rm -rf '" + shared.dir.substr(0, shared.dir.rfind('/')) + "'").c_str()))
            ADD_FAILURE() << "could not remove " << shared.dir;
        // Back to pid 0, so that a repeated run of the suite in the same process starts a new
        // daemon instead of joining the one just stopped.
        shared = shared_soap_daemon();
    }

    void TearDown() override
    {
        // The base class tears down whatever dir names, so the case's own paths must be back in
        // place before it runs. A case that called start_soap directly never set own_dir and goes
        // straight to the base.
        if (!own_dir.empty()) {
            // Only this case's own (empty) folder goes; the daemon stays.
            dir = own_dir;
            stderr_path = own_stderr_path;
        }
        login_daemon::TearDown();
    }

    // The suite's shared daemon, started as start_soap starts one when no
    // case has yet; the log as this case sees it begins here.
    void join_shared_soap()
    {
        if (shared.pid == 0) {
            start_soap();
            // An ASSERT inside start_soap returns from that function alone. Without this check a
            // daemon that failed to start would be recorded as the shared one and joined by the
            // cases that follow.
            if (HasFatalFailure())
                return;
            // The values are listed in the order the members of shared_soap_daemon are declared,
            // so a field added there in the middle needs its value here in the same place. The pid
            // is the last in started, the one start_soap has just added.
            shared = {started.back(), dir, stderr_path, http_port, https_port, ldap_port,
                      snmp_port, tftp_port, sip_port, sip_tls_port};
            // Once the pid is out of the case's own list, ending the process is left to
            // TearDownTestSuite.
            started.pop_back();
            // The folder goes to the shared daemon; the case gets an empty one.
            char own[] = "/tmp/pbx_daemon_XXXXXX";
            // mkdtemp writes the generated name over the six X in place, which is why own is a
            // writable array and not a string literal.
            ASSERT_NE(mkdtemp(own), nullptr);
            dir = std::string(own) + "/work";
            ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
            stderr_path = std::string(own) + "/stderr.txt";
        }
        // Both paths lead here. The starting case saves the empty folder made above, and a later
        // case saves the one it was set up with. This must come before dir is pointed at the
        // shared folder, or TearDown would hand the shared one to the base class.
        own_dir = dir;
        own_stderr_path = stderr_path;
        dir = shared.dir;
        stderr_path = shared.stderr_path;
        // The helpers read the ports from the fixture's members, so the shared ones replace those
        // this case was given.
        http_port = shared.http_port;
        https_port = shared.https_port;
        ldap_port = shared.ldap_port;
        snmp_port = shared.snmp_port;
        tftp_port = shared.tftp_port;
        sip_port = shared.sip_port;
        sip_tls_port = shared.sip_tls_port;
        // An earlier case may have brought the daemon down. Checking here reports that at once
        // instead of as a row of failing requests.
        ASSERT_TRUE(running_shared()) << err();
        // Measured last and through the base class, which returns the log from its beginning. If
        // 5000 bytes stand there now, log_text of this case starts at byte 5000.
        log_mark = login_daemon::log_text().size();
    }

    // Signal 0 delivers nothing; kill then merely reports whether the process exists.
    bool running_shared() const { return kill(shared.pid, 0) == 0; }

    // The log since the case began: a line that an earlier case on the
    // shared daemon wrote proves nothing here.
    std::string log_text() const { return login_daemon::log_text().substr(log_mark); }

    // Polls, because a line may reach the log after the reply has reached the client. The text is
    // looked for as part of the log, so the beginning of a message is enough.
    bool wait_log(const std::string& text, int seconds) const
    {
        return wait_until([&] { return log_text().find(text) != std::string::npos; }, seconds);
    }

    // Rows and settings are all on disk before the process starts. The settings argument takes
    // further XML elements, which are appended to the basic ones.
    void start_soap(const std::string& settings = "")
    {
        // This 10 is the start of the sums in the credit case, where -2.50 leaves 7.50, and the
        // value the administrator case expects to find untouched.
        write_domain_rows(dir, 1, "a.test", {{"credit", "10"}});
        write_row_file(dir, "domain_alias", 3, {{"domain", "1"}, {"name", "localhost"}});
        write_row_file(dir, "domain_alias", 4, {{"domain", "1"}, {"name", "127.0.0.1"}});
        // The values give later checks something to lose or change: dnd starts as false and is set
        // to true, while the SIP password and mailbox PIN must survive one kind of reset and
        // vanish in the other.
        write_account_rows(dir, 11, 1, "extensions", "201",
                           {{"web_pass", "pw201"}, {"password", "sip201"}, {"mb_pin", "4711"}, {"dnd", "false"},
                            {"admin", "false"}});
        write_account_rows(dir, 12, 1, "extensions", "100", {{"web_pass", "pw100"}, {"admin", "true"}});
        write_account_rows(dir, 13, 1, "extensions", "202", {{"password", "sip202"}});
        write_account_rows(dir, 14, 1, "extensions", "203", {{"password", "sip203"}});
        // The jump value is there to be found unchanged after a reset aimed at the queue has been
        // refused.
        write_account_rows(dir, 15, 1, "acds", "500", {{"jump", "2*"}});
        write_account_rows(dir, 16, 1, "hunts", "600");
        // A second domain makes a mistyped domain name ambiguous, and its extension holds a MAC
        // address that an extension of a.test must not get.
        write_domain_rows(dir, 2, "b.test");
        write_account_rows(dir, 21, 2, "extensions", "301", {{"web_pass", "pw301"}, {"mac", "00AABBCCDDEE"}});
        write_settings("<log_level>9</log_level><pw_pass>" + password_md5 +
                       "</pw_pass><soap_trusted_ip>127.0.0.1</soap_trusted_ip>" + settings);
        start(foreground_args());
        // An open HTTP port says nothing about SIP. A case that sends SIP requests right away has
        // to wait for those ports itself, as the registrations case does.
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
    }

    // Without a session no cookie is sent and the request stands on its source address alone. The
    // source is the local address that the request is sent from.
    answer soap(const std::string& requests, const std::string& session = "",
                const std::string& source = "127.0.0.1")
    {
        // The XML goes through a file, so its quotes and angle brackets never pass the shell, and
        // --data-binary posts it byte for byte. Writing beside dir rather than in it keeps these
        // files apart from the daemon's own.
        std::string file = dir + "/../soap" + std::to_string(files++) + ".xml";
        write_text_file(file, request_envelope(requests));
        std::string cookie = session.empty() ? "" : "-H 'Cookie: session=" + session + "' ";
        return curl(cookie + "-H 'Content-Type: text/xml' --data-binary @" + file + " '" + url("/soap") + "'",
                    source);
    }

    // Sends from the trusted address even when a session is given. A case about a session's rights
    // calls soap with another source and applies reply_element itself.
    std::string reply(const std::string& requests, const std::string& session = "")
    {
        return reply_element(soap(requests, session).body());
    }

    // A cell read back through DBGet.
    std::string cell(const std::string& table, int row, const std::string& column)
    {
        std::string body = soap("<DBGet><Table>" + table + "</Table><Index>" + std::to_string(row) +
                                "</Index><Column><Name>" + column + "</Name></Column></DBGet>").body();
        std::smatch m;
        // The pattern also matches an empty Value, so an empty cell gives "". The cases rely on
        // the same result for a row that has been deleted. The "no value" text marks a reply
        // without the element and makes a following std::stoi throw. Escaped characters in the
        // value stay escaped.
        if (!std::regex_search(body, m, std::regex("<Value>([^<]*)</Value>")))
            return "no value: " + body;
        return m[1].str();
    }

    // The ids DBSearch finds for one condition.
    std::vector<int> search(const std::string& table, const std::string& column, const std::string& value)
    {
        std::string body = soap("<DBSearch><Table>" + table + "</Table><Column><Name>" + column + "</Name><Value>" +
                                value + "</Value></Column></DBSearch>").body();
        std::vector<int> out;
        std::regex item("<Index>([0-9]+)</Index>");
        // The ids keep the order of the reply, and no match gives an empty vector. body and item
        // are named variables because the iterator refers to both while it runs.
        for (std::sregex_iterator it(body.begin(), body.end(), item), end; it != end; ++it)
            out.push_back(std::stoi((*it)[1].str()));
        return out;
    }

    // The Index of a create request's reply, -1 when there is none.
    int created(const std::string& requests, const std::string& session = "")
    {
        std::smatch m;
        std::string body = soap(requests, session).body();
        // A refused request answers with index 0, so callers must test for more than 0, or for
        // more than the highest id known so far, and not merely for -1. When the reply holds
        // several indexes the first one counts.
        return std::regex_search(body, m, std::regex("<Index>([0-9]+)</Index>")) ? std::stoi(m[1].str()) : -1;
    }

    // A CSTA client of 201 monitoring the device until it has seen the
    // event (tests/web/csta_peer.py); ready appears once the monitor runs.
    std::future<std::string> csta_monitor(const std::string& device, const std::string& event,
                                          const std::string& ready)
    {
        using namespace csta_daemon_fixture;
        std::string file = dir + "/../csta-steps.txt";
        // The steps run in order: log in as 201, start the monitor, signal ready, then read frames
        // until the event comes. The ready step lies before the wait, so the case can hold back
        // its own request until the monitor is in place.
        write_text_file(file, "send 0001 1 " + start_request("201", "pw201", "a.test", "-") + "\nsend 0002 1 " +
                                  element("MonitorStart", "<monitorObject><deviceObject>" + device +
                                          "</deviceObject></monitorObject>") +
                                  "\nready " + ready + "\nframes_until 30 1 " + event + "\n");
        std::string command = "python3 " + std::string(PBX_SOURCE_DIR) + "/tests/web/csta_peer.py " +
                              std::to_string(http_port) + " steps < '" + file + "'";
        // The client runs in a thread of its own while the case goes on sending requests. command
        // is captured by copy because this function returns before the thread ends. The future's
        // destructor waits for the thread too, so a case that fails early still ends after the
        // client has.
        return std::async(std::launch::async, [command] { return command_output(command); });
    }

    // One REGISTER or SUBSCRIBE of sipp for the user with its User-Agent; the
    // final status line it saw.
    std::string sipp_request(const std::string& method, const std::string& user, const std::string& password,
                             const std::string& to, const std::string& event_header, const std::string& user_agent)
    {
        std::string folder = dir + "/../sipp" + std::to_string(files++);
        mkdir(folder.c_str(), 0700);
        std::string scenario =
            slurp_file(std::string(PBX_SOURCE_DIR) + "/tests/registrar/scenarios/request_with_digest.xml");
        // Each pass replaces one occurrence and searches again from the start, which ends because
        // the methods used do not contain the word METHOD. 6 is the length of that word.
        for (size_t at; (at = scenario.find("METHOD")) != std::string::npos;)
            scenario.replace(at, 6, method);
        write_text_file(folder + "/scenario.xml", scenario);
        int port = free_tcp_udp_port();
        std::vector<std::string> args = sipp_call_args(folder + "/scenario.xml", port);
        // Each -key fills a keyword of the scenario with the value after it, and -au and -ap give
        // the user and password for the digest answer. The target address closes the list.
        std::vector<std::string> extra = {"-key", "from_user", user, "-key", "to", to, "-key", "event_header",
                                          event_header, "-key", "ua", user_agent, "-key", "body", "", "-au", user,
                                          "-ap", password, "127.0.0.1:" + std::to_string(sip_port)};
        args.insert(args.end(), extra.begin(), extra.end());
        pid_t sipp = sipp_spawn(args, port, folder);
        if (sipp <= 0)
            return "no sipp";
        int status = 0;
        // Waiting for sipp to exit makes sure the message trace is complete before it is read. The
        // exit status is not evaluated, since the answer is taken from the trace.
        waitpid(sipp, &status, 0);
        std::string trace = slurp_file(folder + "/sipp-messages.txt");
        std::smatch m;
        std::string last, rest = trace;
        while (std::regex_search(rest, m, std::regex("SIP/2\\.0 ([0-9]{3} [^\\r\\n]*)"))) {
            // 100 is provisional and 401 is the expected challenge before the digest answer, so
            // neither counts as the result. A trace with 401 and then 200 Ok gives "200 Ok". If
            // 401 is all that came, last stays empty and the caller gets the "no answer" text with
            // the trace.
            if (m[1].str().compare(0, 3, "100") != 0 && m[1].str().compare(0, 3, "401") != 0)
                last = m[1].str();
            rest = m.suffix();
        }
        return last.empty() ? "no answer: " + slurp_file(folder + "/sipp.txt") + trace : last;
    }
};

// The definition for the static member declared in the class. It starts with pid 0, so the first
// case to join starts the daemon.
shared_soap_daemon soap_admin_daemon::shared;

TEST_F(soap_admin_daemon, domains_and_extensions_are_made_with_their_columns_and_refused_twice)
{
    join_shared_soap();
    // Domains: the name lower-cased, a second one of the same name in any case refused.
    int domain = created(request("CreateDomain", {{"Name", "Example.COM"}, {"alias", "ex.test"},
                                                  {"country_code", "49"}, {"colour", "red"}}));
    // Domains 1 and 2 are in the starting rows, so a domain that is really new has a higher id.
    ASSERT_GT(domain, 2);
    EXPECT_EQ(cell("domains", domain, "name"), "example.com");
    EXPECT_EQ(cell("domains", domain, "country_code"), "49");
    // The alias parameter became a name of its own in domain_alias, beside the main name.
    EXPECT_EQ(search("domain_alias", "name", "ex.test").size(), 1u);
    // A parameter that is not known is logged and skipped; the domain was still created above.
    EXPECT_TRUE(wait_log("Unknown parameter colour", 10));
    EXPECT_EQ(reply(request("CreateDomain", {{"Name", "EXAMPLE.com"}})), index_reply("CreateDomainResponse", "0"));
    EXPECT_TRUE(wait_log("domain example.com creation failed", 10));

    // An extension with a password, a MAC, credit and a dial plan (a column of users and extensions).
    int account = created(request("CreateExtension", {{"Extension", "205"}, {"Domain", "a.test"},
                                                      {"Password", "sip205"}, {"mac", "00-11-22-33-44-55"},
                                                      {"credit", "3.5"}, {"dial_plan", "7"}, {"nonsense", "x"}}));
    // 21 is the highest account id among the starting rows.
    ASSERT_GT(account, 21);
    // An account is spread over two rows: the common one in users, and one in the table of its
    // type, whose number stands in the id column. The two numbers need not be equal, so it is
    // looked up.
    int row = std::stoi(cell("users", account, "id"));
    // The table shows where each parameter ended up and in what form. The MAC loses its dashes,
    // 00-11-22-33-44-55 becoming 001122334455. The dial plan, a column that both tables have, is
    // stored in users while the one in extensions stays empty.
    struct cell_case {
        const char* table;
        int row;
        const char* column;
        std::string value;
    } cells[] = {
        {"users", account, "type", "extensions"},
        {"users", account, "domain", "1"},
        {"users", account, "credit", "3.5"},
        {"users", account, "dial_plan", "7"},
        {"extensions", row, "password", "sip205"},
        {"extensions", row, "mac", "001122334455"},
        {"extensions", row, "dial_plan", ""},
    };
    for (const cell_case& c : cells)
        EXPECT_EQ(cell(c.table, c.row, c.column), c.value) << c.table << "." << c.column;
    EXPECT_EQ(search("macs", "adr", "001122334455").size(), 1u);
    EXPECT_TRUE(wait_log("Unknown parameter nonsense", 10));
    // The password went into no log line.
    EXPECT_EQ(log_text().find("sip205"), std::string::npos);

    // These run after 205 was made, which the first entry needs. Each pairs the reply with a log
    // line, because the reply alone says the same for different reasons.
    struct refused_case {
        const char* name;
        std::string request;
        std::string reply;
        std::string log;
    } refused[] = {
        {"the same name again", request("CreateExtension", {{"Extension", "205"}, {"Domain", "a.test"}}),
         index_reply("CreateExtensionResponse", "0"), "User already exists 205"},
        {"no domain", request("CreateExtension", {{"Extension", "206"}}), index_reply("CreateExtensionResponse", "0"),
         "Invalid SOAP message"},
        {"a typing error in the domain while there are several",
         request("CreateExtension", {{"Extension", "207"}, {"Domain", "typo.test"}}),
         index_reply("CreateExtensionResponse", "0"), "Wrong domain typo.test"},
        {"a delete there too", request("DeleteExtension", {{"Extension", "201"}, {"Domain", "typo.test"}}),
         ok_reply("DeleteExtensionResponse", ok_false), "Wrong domain typo.test"},
        {"a paging group there", request("CreatePaging", {{"Name", "800"}, {"Domain", "typo.test"}}),
         index_reply("CreatePagingResponse", "0"), "Wrong domain typo.test"},
        {"an empty extension", request("DeleteExtension", {{"Extension", ""}, {"Domain", "a.test"}}),
         ok_reply("DeleteExtensionResponse", ok_false), "User does not exist"},
        {"a delete of an ACD queue as extension", request("DeleteExtension", {{"Extension", "500"}, {"Domain", "a.test"}}),
         ok_reply("DeleteExtensionResponse", ok_false), "User does not exist"},
    };
    for (const refused_case& c : refused) {
        EXPECT_EQ(reply(c.request), c.reply) << c.name;
        EXPECT_TRUE(wait_log(c.log, 10)) << c.name;
    }
    // The extension with the mistyped domain was not quietly made in one of the existing domains.
    EXPECT_EQ(search("user_alias", "name", "207").size(), 0u);
    // The refused delete of 500 as an extension left the queue in place.
    EXPECT_EQ(cell("users", 15, "type"), "acds");

    // A MAC that an extension of another domain has: the extension stays without it.
    int other = created(request("CreateExtension", {{"Extension", "208"}, {"Domain", "a.test"},
                                                    {"mac", "00AABBCCDDEE"}}));
    ASSERT_GT(other, account);
    EXPECT_TRUE(wait_log("MAC 00AABBCCDDEE already used in different domain", 10));
    // A MAC conflict does not undo the creation. The account exists, and the missing address is
    // all that tells it from one made normally.
    EXPECT_EQ(cell("extensions", std::stoi(cell("users", other, "id")), "mac"), "");

    // Paging groups: made with a column of hoots, deleted by name and type.
    int paging = created(request("CreatePaging", {{"Name", "800"}, {"Domain", "a.test"}, {"Display", "Hall"}}));
    ASSERT_GT(paging, other);
    EXPECT_EQ(cell("users", paging, "type"), "hoots");
    // The name exists but belongs to a paging group, so the request for extensions must leave it
    // for DeletePaging, which follows.
    EXPECT_EQ(reply(request("DeleteExtension", {{"Extension", "800"}, {"Domain", "a.test"}})),
              ok_reply("DeleteExtensionResponse", ok_false));
    EXPECT_EQ(reply(request("DeletePaging", {{"Name", "800"}, {"Domain", "a.test"}})),
              ok_reply("DeletePagingResponse", ok_true));
    // The cell of a deleted row reads as an empty string, which is how the deletion is recognised.
    EXPECT_EQ(cell("users", paging, "type"), "");

    // The extension goes with its MAC.
    EXPECT_EQ(reply(request("DeleteExtension", {{"Extension", "205"}, {"Domain", "a.test"}})),
              ok_reply("DeleteExtensionResponse", ok_true));
    EXPECT_EQ(cell("users", account, "type"), "");
    // A MAC left behind here would still be taken when another extension asks for it.
    EXPECT_EQ(search("macs", "adr", "001122334455").size(), 0u);
}

TEST_F(soap_admin_daemon, dial_plans_and_trunks_are_made_and_removed_by_name)
{
    join_shared_soap();
    // A trunk needs its domain; with it, it gets a row and a CO-line account.
    EXPECT_EQ(reply(request("CreateTrunk", {{"Name", "carrier"}})),
              ok_reply("CreateTrunkResponse", ok_false + "<Index>0</Index>"));
    std::string folder = dir + "/../registrar";
    // The folder lies beside the shared daemon's dir under a fixed name, so a second case on the
    // same daemon that used this name would fail here.
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    int registrar_port = free_tcp_udp_port();
    // The trunk may start again while it is set up: a REGISTER that comes
    // while sipp answers the one before is left to its retransmission.
    pid_t registrar = sipp_start("tests/apis/scenarios/trunk_registrar.xml", registrar_port, folder, 0,
                                 {"-default_behaviors", "all,-abortunexp"});
    ASSERT_GT(registrar, 0);
    // The registrar address points at the sipp started above, which has to be listening before the
    // trunk exists because the trunk registers once it is set up.
    int trunk = created(request("CreateTrunk", {{"Name", "carrier"}, {"Domain", "a.test"}, {"type", "register"},
                                                {"reg_registrar", "127.0.0.1:" + std::to_string(registrar_port)},
                                                {"reg_user", "trunkuser"}, {"reg_pass", "trunk-secret"},
                                                {"reg_account", "4930555 extra"}, {"co_lines", "9"}}));
    ASSERT_GT(trunk, 0);
    EXPECT_EQ(cell("trunks", trunk, "domain"), "1");
    // The value is cut at the blank: "4930555 extra" is stored as "4930555".
    EXPECT_EQ(cell("trunks", trunk, "reg_account"), "4930555");
    // The core got the trunk: it registers with the provider as its user and answers the challenge.
    EXPECT_EQ(sipp_exit_code(registrar, 30), 0) << slurp_file(folder + "/sipp.txt");
    std::string registered = slurp_file(folder + "/sipp-messages.txt");
    EXPECT_NE(registered.find("SIP/2.0 200 OK"), std::string::npos) << registered;
    // The parameter is logged with stars in place of its value. Waiting for this line first gives
    // the next check its meaning, since the log then already covers the moment the password was
    // handled.
    EXPECT_TRUE(wait_log("trunk parameter reg_pass, ********", 10));
    EXPECT_EQ(log_text().find("trunk-secret"), std::string::npos);
    // Its "trunk" id rewrites only a trunk of the domain named.
    int far_trunk = created(request("CreateTrunk", {{"Name", "far"}, {"Domain", "b.test"}}));
    ASSERT_GT(far_trunk, trunk);
    // The request names a.test but gives the id of a trunk in b.test. The two checks after it show
    // that neither the name nor the domain of that trunk was changed.
    EXPECT_EQ(reply(request("CreateTrunk", {{"Name", "moved"}, {"Domain", "a.test"},
                                            {"trunk", std::to_string(far_trunk)}})),
              index_reply("CreateTrunkResponse", "0"));
    EXPECT_EQ(cell("trunks", far_trunk, "name"), "far");
    EXPECT_EQ(cell("trunks", far_trunk, "domain"), "2");

    auto entry = [](const std::string& pattern, const std::string& trunk_name) {
        return "<Entry><Pattern>" + pattern + "</Pattern><Trunk>" + trunk_name + "</Trunk></Entry>";
    };
    std::string head = "<Name>out</Name><Domain>a.test</Domain>";
    int plan = created("<CreateDialplan>" + head + entry("9*", "carrier") + "</CreateDialplan>");
    ASSERT_GT(plan, 0);
    // Index 0 here means that no new plan was made, because "out" exists already. It does not mean
    // that the entry was dropped: 0*, 1* and 2* are added to the existing plan, and the repeated
    // 9* is refused. That leaves the four entries counted below.
    struct plan_case {
        const char* name;
        std::string request;
        std::string reply;
        std::string log;        // "" for none
    } cases[] = {
        {"the same pattern again", "<CreateDialplan>" + head + entry("9*", "carrier") + "</CreateDialplan>",
         index_reply("CreateDialplanResponse", "0"), "dialplan pattern already exists 9*"},
        {"another pattern for any local account", "<CreateDialplan>" + head + entry("0*", "*") + "</CreateDialplan>",
         index_reply("CreateDialplanResponse", "0"), ""},
        {"an unknown trunk", "<CreateDialplan>" + head + entry("1*", "nowhere") + "</CreateDialplan>",
         index_reply("CreateDialplanResponse", "0"), "Could not find the trunk nowhere. Dialplan will not be setup right"},
        {"a trunk of another domain", "<CreateDialplan>" + head + entry("2*", "far") + "</CreateDialplan>",
         index_reply("CreateDialplanResponse", "0"), "Could not find the trunk far."},
    };
    for (const plan_case& c : cases) {
        EXPECT_EQ(reply(c.request), c.reply) << c.name;
        if (!c.log.empty()) {
            EXPECT_TRUE(wait_log(c.log, 10)) << c.name;
        }
    }
    // The id column of an entry holds the number of the plan it belongs to, while search returns
    // the entries' own row numbers.
    std::vector<int> entries = search("dial_plan_entry", "id", std::to_string(plan));
    ASSERT_EQ(entries.size(), 4u);
    std::vector<std::pair<std::string, std::string>> stored;
    for (int e : entries)
        stored.push_back({cell("dial_plan_entry", e, "pattern"), cell("dial_plan_entry", e, "trunk")});
    // A known trunk is stored by its row number and not by its name, and "*" is kept as it is. A
    // trunk that is unknown or belongs to another domain leaves the cell empty. The comparison
    // also fixes the order of the entries.
    EXPECT_EQ(stored, (std::vector<std::pair<std::string, std::string>>{
                          {"9*", std::to_string(trunk)}, {"0*", "*"}, {"1*", ""}, {"2*", ""}}));

    // A second plan of the same name: both go, one Ok each.
    int twin = created(request("CreateDialplan", {{"Name", "twin"}, {"Domain", "a.test"}}));
    ASSERT_GT(twin, plan);
    // Creating a plan under an existing name adds to that plan, as seen above, so the duplicate
    // name is made by renaming the first plan directly in its row.
    EXPECT_EQ(reply("<DBSet><Table>dial_plan</Table><Index>" + std::to_string(plan) +
                    "</Index><Column><Name>name</Name><Value>twin</Value></Column></DBSet>"),
              index_reply("DBSetResponse", std::to_string(plan)));
    EXPECT_EQ(reply(request("DeleteDialplan", {{"Name", "twin"}, {"Domain", "a.test"}})),
              ok_reply("DeleteDialplanResponse", ok_true + ok_true));
    // The entries went with their plan. This also removed the 9* entry that pointed to the trunk,
    // so a new plan is needed below to test the removal of a trunk still in use.
    EXPECT_EQ(search("dial_plan_entry", "id", std::to_string(plan)).size(), 0u);
    EXPECT_EQ(reply(request("DeleteDialplan", {{"Name", "twin"}, {"Domain", "a.test"}})),
              ok_reply("DeleteDialplanResponse", ok_false));
    EXPECT_TRUE(wait_log("dialplan(twin) does not exists", 10));

    // The trunk goes with its CO-line account and its dial-plan entries.
    int entry_plan = created("<CreateDialplan><Name>via</Name><Domain>a.test</Domain>" + entry("8*", "carrier") +
                             "</CreateDialplan>");
    ASSERT_GT(entry_plan, 0);
    // Exactly one entry refers to the trunk before the delete, so finding none afterwards is the
    // work of DeleteTrunk.
    ASSERT_EQ(search("dial_plan_entry", "trunk", std::to_string(trunk)).size(), 1u);
    std::vector<int> co_lines = search("users", "type", "colines");
    // One CO-line account exists although two trunks do. It belongs to carrier, as it is gone
    // after that trunk is deleted while far remains.
    EXPECT_EQ(co_lines.size(), 1u);
    // The same name with the wrong domain must fail and leave the trunk for the request that
    // follows.
    EXPECT_EQ(reply(request("DeleteTrunk", {{"Name", "carrier"}, {"Domain", "b.test"}})),
              ok_reply("DeleteTrunkResponse", ok_false));
    EXPECT_TRUE(wait_log("trunk(carrier) does not exists in domain (b.test)", 10));
    EXPECT_EQ(reply(request("DeleteTrunk", {{"Name", "carrier"}, {"Domain", "a.test"}})),
              ok_reply("DeleteTrunkResponse", ok_true));
    EXPECT_EQ(cell("trunks", trunk, "name"), "");
    EXPECT_EQ(search("dial_plan_entry", "trunk", std::to_string(trunk)).size(), 0u);
    EXPECT_EQ(search("users", "type", "colines").size(), 0u);
}

TEST_F(soap_admin_daemon, registrations_are_counted_and_listed_with_their_texts_escaped)
{
    // A daemon of its own: the phones of another case would count here.
    start_soap();
    // start_soap waits for the HTTP port alone, and sipp would get no answer if it sent before the
    // SIP ports are open.
    ASSERT_TRUE(wait_sip_ports(sip_port, 20));
    // The User-Agent carries <, >, & and quotes, which must be escaped in the list. The three
    // requests set up the numbers below: two registrations, and one subscription by 201 to the
    // presence of 202.
    ASSERT_EQ(sipp_request("REGISTER", "201", "sip201", "201@localhost", "Allow-Events: presence", "Desk <b>& \"one\""), "200 Ok");
    ASSERT_EQ(sipp_request("REGISTER", "202", "sip202", "202@localhost", "Allow-Events: presence", "Desk two"), "200 Ok");
    ASSERT_EQ(sipp_request("SUBSCRIBE", "201", "sip201", "202@localhost", "Event: presence", "Desk one"), "200 Ok");

    // The body is compared whole and not through reply_element, because this reply is expected
    // without an envelope. User has an effect only together with Domain: 201 alone gives 2, the
    // number for the whole system. An unknown account gives no Result at all, which differs from
    // the 0 of an account without phones.
    struct count_case {
        const char* name;
        std::string parameters;
        std::string body;       // the whole HTTP body: no envelope
    } counts[] = {
        {"a domain, subscriptions not counted", elements({{"Domain", "a.test"}}), "<Result>2</Result>"},
        {"one account", elements({{"User", "201"}, {"Domain", "a.test"}}), "<Result>1</Result>"},
        {"only User: the whole system", elements({{"User", "201"}}), "<Result>2</Result>"},
        {"an account without registrations", elements({{"User", "203"}, {"Domain", "a.test"}}), "<Result>0</Result>"},
        {"another domain", elements({{"Domain", "b.test"}}), "<Result>0</Result>"},
        {"an unknown account", elements({{"User", "999"}, {"Domain", "a.test"}}), ""},
    };
    for (const count_case& c : counts) {
        answer a = soap("<CountRegistrations>" + c.parameters + "</CountRegistrations>");
        EXPECT_EQ(a.status(), "HTTP/1.1 200 Ok") << c.name;
        EXPECT_EQ(a.body(), "<sns:CountRegistrationsResponse>" + c.body + "</sns:CountRegistrationsResponse>")
            << c.name;
    }

    answer listed = soap(request("GetRegistrations", {{"Extension", "201"}, {"Domain", "a.test"}}));
    std::string body = listed.body();
    EXPECT_NE(body.find("<Registration><Type>REGISTER</Type><Target>201</Target><Contact>&lt;sip:201@127.0.0.1:"), std::string::npos) << body;
    EXPECT_NE(body.find("<Device>Desk &lt;b&gt;&amp; &quot;one&quot;</Device>"), std::string::npos) << body;
    // The subscription is listed under 201, who made it, with the watched account 202 as its
    // target.
    EXPECT_NE(body.find("<Type>presence</Type><Target>202</Target>"), std::string::npos) << body;
    write_text_file(dir + "/../registrations.xml", body);
    // A real XML parser reads the reply, so this fails when the document is not well formed and
    // shows that the escaped text turns back into the original. The expected string also fixes the
    // order, with the registration before the subscription.
    EXPECT_EQ(command_output("python3 -c \"import sys, xml.etree.ElementTree as t; "
                             "sys.stdout.write('|'.join(d.text for d in t.parse(sys.argv[1]).getroot()"
                             ".iter('Device')))\" " + dir + "/../registrations.xml"),
              "Desk <b>& \"one\"|Desk one");
    // An account without registrations gets an empty element, whereas a failed request gets Ok
    // false. A client can tell the two apart by that.
    struct list_case {
        const char* name;
        std::string parameters;
        std::string reply;
        std::string log;
    } lists[] = {
        {"no registrations", elements({{"Extension", "203"}, {"Domain", "a.test"}}),
         "<sns:GetRegResponse></sns:GetRegResponse>", ""},
        {"no domain", elements({{"Extension", "201"}}), ok_reply("GetRegResponse", ok_false), "Invalid SOAP message"},
        {"an unknown account", elements({{"Extension", "999"}, {"Domain", "a.test"}}),
         ok_reply("GetRegResponse", ok_false), "User (999) not found"},
    };
    for (const list_case& c : lists) {
        EXPECT_EQ(reply("<GetRegistrations>" + c.parameters + "</GetRegistrations>"), c.reply) << c.name;
        if (!c.log.empty()) {
            EXPECT_TRUE(wait_log(c.log, 10)) << c.name;
        }
    }
}

TEST_F(soap_admin_daemon, credit_agents_and_extension_settings_change_and_answer)
{
    // A daemon of its own: it changes the credit and clears 201's passwords,
    // which the other cases read and use.
    start_soap();
    // The entries run in order and build on each other, so moving one changes the values after it.
    // The credit of 201 goes from empty to 1.25 and, with add-credit 0.75, to 2.00. The DBIndex
    // entries change nothing; they serve to look at a second cell after the reset before them, and
    // their empty reply is not compared.
    struct change_case {
        const char* name;
        std::string request;
        std::string reply;
        std::string table;      // then the cell that must hold value
        int row;
        std::string column;
        std::string value;
    } cases[] = {
        {"domain credit lowered", request("AddCredit", {{"Domain", "a.test"}, {"Amount", "-2.50"}}),
         ok_reply("AddCreditResponse", ok_true + "<CreditBalance>7.50</CreditBalance>"), "domains", 1, "credit", "7.50"},
        {"account credit", request("AddCredit", {{"Extension", "201"}, {"Domain", "a.test"}, {"Amount", "1.25"}}),
         ok_reply("AddCreditResponse", ok_true + "<CreditBalance>1.25</CreditBalance>"), "users", 11, "credit", "1.25"},
        {"credit without amount", request("AddCredit", {{"Domain", "a.test"}}), ok_reply("AddCreditResponse", ok_false),
         "users", 11, "credit", "1.25"},
        {"credit for a typing error", request("AddCredit", {{"Domain", "typo.test"}, {"Amount", "5"}}),
         ok_reply("AddCreditResponse", ok_false), "domains", 1, "credit", "7.50"},
        {"an agent logs in", request("AgentLogin", {{"Agent", "203"}, {"Domain", "a.test"}, {"Acd", "500"}}),
         ok_reply("AgentLoginResponse", ok_true), "acds", 15, "agents", "203"},
        {"and out", request("AgentLogout", {{"Agent", "203"}, {"Domain", "a.test"}, {"Acd", "500"}}),
         ok_reply("AgentLogoutResponse", ok_true), "acds", 15, "agents", ""},
        {"a hunt group is no queue", request("AgentLogin", {{"Agent", "203"}, {"Domain", "a.test"}, {"Acd", "600"}}),
         ok_reply("AgentLoginResponse", ok_false), "acds", 15, "agents", ""},
        {"dnd set", request("SetExtensionParameterRequest", {{"Extension", "201@a.test"}, {"Parameter", "dnd"},
                                                             {"Value", "true"}}),
         ok_reply("SetExtensionParameterResponse", ok_true), "extensions", 11, "dnd", "true"},
        {"a users column", request("SetExtensionParameterRequest", {{"Extension", "201@a.test"},
                                                                    {"Parameter", "param1"}, {"Value", "Ann"}}),
         ok_reply("SetExtensionParameterResponse", ok_true), "users", 11, "param1", "Ann"},
        {"add-credit", request("SetExtensionParameterRequest", {{"Extension", "201@a.test"},
                                                                {"Parameter", "add-credit"}, {"Value", "0.75"}}),
         ok_reply("SetExtensionParameterResponse", ok_true), "users", 11, "credit", "2.00"},
        {"a column in other case", request("SetExtensionParameterRequest", {{"Extension", "201@a.test"},
                                                                            {"Parameter", "Dial_Plan"}, {"Value", "x"}}),
         ok_reply("SetExtensionParameterResponse", ok_false), "users", 11, "dial_plan", ""},
        {"an unknown plan", request("SetExtensionParameterRequest", {{"Extension", "201@a.test"},
                                                                     {"Parameter", "dial_plan"}, {"Value", "nope"}}),
         "<sns:SetExtensionParameterResponse></sns:SetExtensionParameterResponse>", "users", 11, "dial_plan", ""},
        {"no extension of a typing error", request("SetExtensionParameterRequest",
                                                   {{"Extension", "201@typo.test"}, {"Parameter", "dnd"},
                                                    {"Value", "false"}}),
         ok_reply("SetExtensionParameterResponse", ok_false), "extensions", 11, "dnd", "true"},
        {"a reset keeps the passwords", request("ResetExtensionParameterRequest", {{"Extension", "201@a.test"}}),
         ok_reply("ResetExtensionParameterResponse", ok_true), "extensions", 11, "password", "sip201"},
        {"and empties the rest", "<DBIndex><Table>users</Table></DBIndex>", "", "extensions", 11, "dnd", ""},
        {"a reset without them", request("ResetExtensionParameterRequest", {{"Extension", "201@a.test"},
                                                                            {"KeepPassword", "FALSE"}}),
         ok_reply("ResetExtensionParameterResponse", ok_true), "extensions", 11, "password", ""},
        {"the mailbox PIN too", "<DBIndex><Table>users</Table></DBIndex>", "", "extensions", 11, "mb_pin", ""},
        {"a reset of a queue", request("ResetExtensionParameterRequest", {{"Extension", "500@a.test"}}),
         ok_reply("ResetExtensionParameterResponse", ok_false), "acds", 15, "jump", "2*"},
    };
    // A CSTA monitor of 201 hears the do-not-disturb the request sets.
    std::string ready = dir + "/../csta-ready";
    // The monitor has to run before the loop, which contains the request that sets do-not-disturb.
    // An event sent before the monitor started would be missed.
    std::future<std::string> monitor = csta_monitor("201@a.test", "DoNotDisturbEvent", ready);
    ASSERT_TRUE(wait_until([&] { return access(ready.c_str(), F_OK) == 0; }, 20)) << log_text();
    for (const change_case& c : cases) {
        std::string got = reply(c.request);
        if (!c.reply.empty()) {
            EXPECT_EQ(got, c.reply) << c.name;
        }
        // The cell is read after a refused request too, where value is what an earlier entry left
        // there.
        EXPECT_EQ(cell(c.table, c.row, c.column), c.value) << c.name;
    }
    // Blocks until the CSTA client has ended and then returns all it printed.
    std::string heard = monitor.get();
    EXPECT_NE(heard.find("DoNotDisturbEvent"), std::string::npos) << heard;
    EXPECT_NE(heard.find("<doNotDisturbOn>true</doNotDisturbOn>"), std::string::npos) << heard;
    // The texts must match the daemon's own spelling, "Worng" included, or they will not be found.
    for (const char* line : {"ACD (600) not found", "Unknown parameter Dial_Plan",
                             "SetExtensionParameterRequest: Dial plan nope not found in domain a.test",
                             "Worng domain name (typo.test)", "Agent 203 is logged into 500"})
        EXPECT_TRUE(wait_log(line, 10)) << line;
    // The agent's login period in the queue was recorded.
    std::vector<int> periods = search("login", "e", "14");
    // 14 is the account of agent 203. One period is expected for the login to queue 500, so the
    // refused login to the hunt group 600 must not have left another.
    ASSERT_EQ(periods.size(), 1u);
    EXPECT_EQ(cell("login", periods[0], "g"), "15");
    // The plan of that name in the account's domain.
    int plan = created(request("CreateDialplan", {{"Name", "local"}, {"Domain", "a.test"}}));
    ASSERT_GT(plan, 0);
    // The answer is the same empty element that the unknown plan "nope" got above, so it cannot
    // tell success from failure. The cell read next does, and it holds the plan's number rather
    // than its name.
    EXPECT_EQ(reply(request("SetExtensionParameterRequest", {{"Extension", "201@a.test"}, {"Parameter", "dial_plan"},
                                                             {"Value", "local"}})),
              "<sns:SetExtensionParameterResponse></sns:SetExtensionParameterResponse>");
    EXPECT_EQ(cell("users", 11, "dial_plan"), std::to_string(plan));
}

TEST_F(soap_admin_daemon, a_transfer_and_a_check_sync_reach_the_phones)
{
    join_shared_soap();
    baresip_peer phone_201, phone_202, phone_203;
    ASSERT_TRUE(phone_201.start("201", "sip201", sip_port)) << phone_201.output();
    ASSERT_TRUE(phone_202.start("202", "sip202", sip_port)) << phone_202.output();
    ASSERT_TRUE(phone_203.start("203", "sip203", sip_port)) << phone_203.output();
    // A phone that has not registered yet can be neither called nor notified, so all three are
    // awaited before the first request.
    for (baresip_peer* phone : {&phone_201, &phone_202, &phone_203})
        ASSERT_TRUE(phone->wait_for("REGISTER_OK", 20)) << phone->output() << log_text();

    // The phone of the extension is told to fetch its configuration again.
    EXPECT_EQ(reply(request("SetExtensionParameterRequest", {{"Extension", "201@a.test"},
                                                             {"Parameter", "check-sync"}})),
              ok_reply("SetExtensionParameterResponse", ok_true));
    // The phone's own output is searched, which shows that the message arrived there and not just
    // that the daemon answered Ok.
    EXPECT_TRUE(wait_until([&] { return phone_201.output().find("Event: check-sync") != std::string::npos; }, 20))
        << phone_201.output();

    ASSERT_TRUE(phone_201.dial("sip:202@127.0.0.1:" + std::to_string(sip_port)));
    ASSERT_TRUE(phone_202.wait_for("CALL_ESTABLISHED", 20)) << phone_202.output() << log_text();
    // Both ends must report the call before it is transferred, since a transfer requested too
    // early would find no established call to move.
    ASSERT_TRUE(phone_201.wait_for("CALL_ESTABLISHED", 20)) << phone_201.output();
    // This request answers with the same empty element whether or not it moved a call. What
    // happened has to be read from the events of the phones.
    const std::string empty = "<sns:ReferCallResponse></sns:ReferCallResponse>";
    // The parameter names are exact: "user" names nobody and nothing moves.
    EXPECT_EQ(reply("<ReferCallRequest><user>201@a.test</user><Destination>203</Destination></ReferCallRequest>"),
              empty);
    // 202 is sent on to 203; 201 leaves the call.
    EXPECT_EQ(reply("<ReferCallRequest><User>201@a.test</User><Destination>203</Destination></ReferCallRequest>"),
              empty);
    EXPECT_TRUE(phone_203.wait_for("CALL_ESTABLISHED", 20)) << phone_203.output() << log_text();
    EXPECT_TRUE(phone_201.wait_for("CALL_CLOSED", 20)) << phone_201.output();
    // Checked after 201 has left, so it shows that the leg of 202 lived through the transfer and
    // was not set up anew.
    EXPECT_EQ(phone_202.count("CALL_CLOSED"), 0) << phone_202.output();
    EXPECT_EQ(log_text().find("is not supported in this product"), std::string::npos);
    EXPECT_TRUE(phone_202.hangup());
    // Hanging up at 202 ends the call at 203, so the two were really connected to each other.
    EXPECT_TRUE(phone_203.wait_for("CALL_CLOSED", 20)) << phone_203.output();

    // A reset tells the phone its message lamp and to fetch its configuration.
    EXPECT_EQ(reply(request("ResetExtensionParameterRequest", {{"Extension", "203@a.test"}})),
              ok_reply("ResetExtensionParameterResponse", ok_true));
    for (const char* event : {"Event: message-summary", "Event: check-sync"})
        EXPECT_TRUE(wait_until([&] { return phone_203.output().find(event) != std::string::npos; }, 20))
            << event << phone_203.output();
}

TEST_F(soap_admin_daemon, a_domain_administrator_stays_in_its_domain_and_a_user_is_refused)
{
    join_shared_soap();
    const std::string far = "127.0.0.2";
    // The page reached after the login confirms the role: dom_index.htm for the domain
    // administrator and usr_index.htm for the user below. Session and requests use the same source
    // address.
    std::string domain_admin = log_in(new_session(far), "login_account=100@a.test&login_password=pw100&"
                                      "login_type=auto&login=1", "dom_index.htm", far);
    std::string user = log_in(new_session(far), "login_account=201@a.test&login_password=pw201&"
                              "login_type=user&login=1", "usr_index.htm", far);
    // An empty reply means that it is not compared, as for 209 and 210, which are created and
    // answer with an index not known beforehand. In the log lines access level 1 stands for the
    // domain administrator and 2 for the user.
    struct access_case {
        const char* name;
        std::string session;
        std::string request;
        std::string reply;
        std::string log;
    } cases[] = {
        {"an extension in its own domain", domain_admin,
         request("CreateExtension", {{"Extension", "209"}, {"Domain", "a.test"}}), "", ""},
        {"an extension in another domain", domain_admin,
         request("CreateExtension", {{"Extension", "309"}, {"Domain", "b.test"}}),
         index_reply("CreateExtensionResponse", "0"), "SOAP: Domain b.test is outside the domain of the session"},
        {"a new domain", domain_admin, request("CreateDomain", {{"Name", "mine.test"}}),
         index_reply("CreateDomainResponse", "0"), "SOAP: New domain mine.test is outside the domain of the session"},
        {"an extension on another domain's extension row", domain_admin,
         request("CreateExtension", {{"Extension", "210"}, {"Domain", "a.test"}, {"id", "21"}}), "",
         "Unknown parameter id"},
        {"moving an account to another domain", domain_admin,
         request("SetExtensionParameterRequest", {{"Extension", "201@a.test"}, {"Parameter", "domain"},
                                                  {"Value", "2"}}),
         ok_reply("SetExtensionParameterResponse", ok_false), "Unknown parameter domain"},
        {"credit", domain_admin, request("AddCredit", {{"Domain", "a.test"}, {"Amount", "100"}}),
         ok_reply("AddCreditResponse", ok_false), "SOAP: Request AddCredit refused for access level 1"},
        {"credit as an extension setting", domain_admin,
         request("SetExtensionParameterRequest", {{"Extension", "201@a.test"}, {"Parameter", "add-credit"},
                                                  {"Value", "100"}}),
         ok_reply("SetExtensionParameterResponse", ok_false), "Unknown parameter add-credit"},
        {"credit as a column", domain_admin,
         request("SetExtensionParameterRequest", {{"Extension", "201@a.test"}, {"Parameter", "credit"},
                                                  {"Value", "100"}}),
         ok_reply("SetExtensionParameterResponse", ok_false), "Unknown parameter credit"},
        {"a setting of another domain's extension", domain_admin,
         request("SetExtensionParameterRequest", {{"Extension", "301@b.test"}, {"Parameter", "dnd"},
                                                  {"Value", "true"}}),
         ok_reply("SetExtensionParameterResponse", ok_false), "SOAP: Domain b.test is outside"},
        {"a user's extension", user, request("CreateExtension", {{"Extension", "211"}, {"Domain", "a.test"}}),
         index_reply("CreateExtensionResponse", "0"), "SOAP: Request CreateExtension refused for access level 2"},
        {"a user's registrations", user, request("CountRegistrations", {{"Domain", "a.test"}}),
         "<sns:CountRegistrationsResponse></sns:CountRegistrationsResponse>",
         "SOAP: Request CountRegistrations refused for access level 2"},
    };
    for (const access_case& c : cases) {
        answer a = soap(c.request, c.session, far);
        EXPECT_EQ(a.status(), "HTTP/1.1 200 Ok") << c.name;
        if (!c.reply.empty()) {
            EXPECT_EQ(reply_element(a.body()), c.reply) << c.name;
        }
        if (!c.log.empty()) {
            EXPECT_TRUE(wait_log(c.log, 10)) << c.name;
        }
    }
    // From here on the rows are read from the trusted address, independent of the replies above.
    // 209 must exist once, as the one plain creation that was allowed, and the refused names must
    // have left nothing.
    EXPECT_EQ(search("user_alias", "name", "209").size(), 1u);
    EXPECT_EQ(search("user_alias", "name", "309").size(), 0u);
    EXPECT_EQ(search("user_alias", "name", "211").size(), 0u);
    EXPECT_EQ(search("domain_alias", "name", "mine.test").size(), 0u);
    // Still the starting value. This holds because the case that changes credit runs on a daemon
    // of its own.
    EXPECT_EQ(cell("domains", 1, "credit"), "10");
    EXPECT_EQ(cell("users", 11, "credit"), "");
    EXPECT_EQ(cell("extensions", 21, "dnd"), "");
    // The accounts stay in the domain and on their own rows.
    EXPECT_EQ(cell("users", 11, "domain"), "1");
    // 210 was created although its id parameter was ignored. The check follows the alias to the
    // account and the account to its extension row, which must not be 21, the row that belongs to
    // 301 in b.test.
    std::vector<int> made = search("user_alias", "name", "210");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_NE(cell("users", std::stoi(cell("user_alias", made[0], "user")), "id"), "21");
}

}  // namespace soap_admin_daemon_test
