// SOAP over HTTP on a started pbx, driven with curl and read back with
// xmllint, python's xml.etree, the row files and sipsak: the database
// requests (reply bytes, column order and escaping, new rows, deletes,
// searches with Skip/Max/Back, a new SIP password), the envelope forms that
// are run or refused, who may run the database requests from which address,
// and hostile bodies that must get a bounded answer.
//
// Rows: domain a.test (1) with the user 201 (account 11, SIP password
// sip-old) and the domain administrator 100 (12); domain b.test (2) with 301.
// soap_trusted_ip is 127.0.0.1; the untrusted peer sends from 127.0.0.2.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/common/xmllint_output.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace soap_db_daemon_test {

using login_daemon_test::answer;

const std::string envelope_start =
    "<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:sns=\"";

// A request envelope around the body's request elements.
std::string request_envelope(const std::string& requests)
{
    // The requests go in as they are, without escaping, so callers can pass several request
    // elements side by side, unknown ones, or nested junk, and the server sees just those bytes.
    return "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
           "<soap:Body>" + requests + "</soap:Body></soap:Envelope>";
}

// Name and value are not escaped here: a caller that wants a special byte must pass its entity, as
// the test of special bytes does. An empty name is allowed and gives the pair that a search is
// expected to drop.
std::string column(const std::string& name, const std::string& value)
{
    return "<Column><Name>" + name + "</Name><Value>" + value + "</Value></Column>";
}

// The index and the columns together choose the operation: index 0 with columns asks for a new
// row, a row's index with columns changes that row, and a row's index with an empty columns string
// deletes it. The columns string is expected to be built with column().
std::string db_set(const std::string& table, int index, const std::string& columns)
{
    return "<DBSet><Table>" + table + "</Table><Index>" + std::to_string(index) + "</Index>" + columns + "</DBSet>";
}

// Names keep the caller's order and repeats, since a test relies on sending number, first, number
// to see how the reply orders and merges them. The columns carry no Value element, which is what
// sets a read apart from a write.
std::string db_get(const std::string& table, int index, const std::vector<std::string>& names)
{
    std::string columns;
    for (const std::string& n : names)
        columns += "<Column><Name>" + n + "</Name></Column>";
    return "<DBGet><Table>" + table + "</Table><Index>" + std::to_string(index) + "</Index>" + columns + "</DBGet>";
}

// The reply element framed as the server frames it, without the namespace
// value (left out of the comparison by reply_element).
std::string reply_element(const std::string& body)
{
    // The 10 used below is the length of the opening Body tag, so the result starts right after
    // it. When either tag is missing the whole body comes back behind a "no body" prefix, which
    // makes a failed comparison show what arrived. An empty HTTP body therefore never compares
    // equal to an empty string here.
    size_t at = body.find("<env:Body>");
    size_t end = body.find("</env:Body>");
    if (at == std::string::npos || end == std::string::npos)
        return "no body: " + body;
    return body.substr(at + 10, end - at - 10);
}

// Collects the numbers in document order, so comparing the result with a list checks the order of
// the rows too. A reply without an Index gives an empty vector, the same as a search that found
// nothing; callers that must tell these apart look at the reply element as well.
std::vector<int> indexes_of(const std::string& body)
{
    std::vector<int> out;
    std::regex item("<Index>([0-9]+)</Index>");
    for (std::sregex_iterator it(body.begin(), body.end(), item), end; it != end; ++it)
        out.push_back(std::stoi((*it)[1].str()));
    return out;
}

// Adds SOAP requests and SIP registration to the login fixture, which supplies the directory, the
// ports, curl and the log access. A test calls start_soap() first, because the requests and
// registrations need the running daemon.
class soap_db_daemon : public login_daemon_test::login_daemon {
protected:
    // Numbers the body files, so that each posted request of a test keeps a file of its own.
    int files = 0;

    // Rows and settings are written before the daemon is started, so that it finds them when it
    // comes up. The method returns void because ASSERT_TRUE leaves a function by a plain return.
    void start_soap()
    {
        write_accounts();
        // sipsak resolves the host of its URI: the domain answers to the loopback address too.
        write_row_file(dir, "domain_alias", 3, {{"domain", "1"}, {"name", "127.0.0.1"}});
        // Web password and SIP password differ on purpose: the browser log-ins of 201 use pw201,
        // while sipsak registers with sip-old. With admin set to false, 201 stays an ordinary user
        // for the access test.
        write_row_file(dir, "extensions", 11, {{"web_pass", "pw201"}, {"password", "sip-old"}, {"admin", "false"}});
        write_settings("<log_level>9</log_level><pw_pass>" + password_md5 +
                       "</pw_pass><soap_trusted_ip>127.0.0.1</soap_trusted_ip>");
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
    }

    // The body posted as text/xml from the address, with the session's cookie.
    answer soap(const std::string& body, const std::string& session = "", const std::string& source = "127.0.0.1")
    {
        // The body travels through a file because --data-binary with a file name sends the bytes
        // unchanged, line ends included, and because bodies of several megabytes would not fit on
        // a command line. The file lies one level above the daemon's directory, so it does not mix
        // with the row files.
        std::string file = dir + "/../soap" + std::to_string(files++) + ".xml";
        write_text_file(file, body);
        // Without a session no Cookie header is sent at all, which is how the case of a request
        // with no session is made.
        std::string cookie = session.empty() ? "" : "-H 'Cookie: session=" + session + "' ";
        return curl(cookie + "-H 'Content-Type: text/xml' --data-binary @" + file + " '" + url("/soap") + "'",
                    source);
    }

    answer soap_request(const std::string& requests, const std::string& session = "",
                        const std::string& source = "127.0.0.1")
    {
        return soap(request_envelope(requests), session, source);
    }

    // The Index of a DBSet reply.
    int set_row(const std::string& table, int index, const std::string& columns)
    {
        // Exactly one Index must be in the reply, otherwise the result is -1. That keeps a
        // malformed or missing reply apart from 0, the number the server answers when it stored or
        // deleted nothing.
        std::vector<int> found = indexes_of(soap_request(db_set(table, index, columns)).body());
        return found.size() == 1 ? found[0] : -1;
    }

    // Registers 201 once and returns sipsak's output with its exit code as the last line, since
    // the callers only get text: "exit=0" means the password was accepted. The timeout ends a run
    // that gets no answer after 20 seconds, with a code other than 0. Each run listens on a free
    // local port, so consecutive registrations do not compete for one.
    std::string sip_register(const std::string& password)
    {
        std::string cmd = "timeout 20 sipsak -U -S -vvv -x 60 -l " + std::to_string(free_tcp_udp_port()) +
                          " -u 201 -a " + password + " -s sip:201@127.0.0.1 -p 127.0.0.1:" + std::to_string(sip_port) +
                          " -H 127.0.0.1";
        return command_output(cmd + " 2>&1; echo exit=$?");
    }
};

// Follows one address book row through its life: created, read, overwritten with special bytes,
// deleted, then read again. The steps depend on each other, as the row number from the first reply
// is used to the end, and the later case of deleting a missing row needs the row to be gone
// already.
TEST_F(soap_db_daemon, db_requests_write_read_and_delete_rows_in_well_formed_envelopes)
{
    start_soap();
    answer set = soap_request(db_set("adrbook", 0, column("first", "Ann") + column("name", "Lee") +
                                                     column("number", "5551234")));
    EXPECT_EQ(set.status(), "HTTP/1.1 200 Ok") << set.text;
    EXPECT_EQ(set.header("Content-Type"), "application/xml");
    std::smatch m;
    // The body is kept in a variable because the match results point into it; they would dangle if
    // the string were a temporary. The pattern must match the whole body, including the final line
    // end, and leaves only the namespace value and the row number open.
    std::string body = set.body();
    ASSERT_TRUE(std::regex_match(body, m, std::regex(
        "<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:sns=\"[^\"<>]+\">"
        "<env:Body><sns:DBSetResponse><Index>([0-9]+)</Index></sns:DBSetResponse></env:Body></env:Envelope>\r\n")))
        << body;
    int row = std::stoi(m[1].str());
    EXPECT_GT(row, 0);
    EXPECT_EQ(xmllint_output(dir + "/..", body, "--noout"), "exit=0");
    // The address book keeps its rows in the binary form: the value is in the file.
    EXPECT_NE(slurp_file(dir + "/adrbook/" + std::to_string(row) + ".xml").find("5551234"), std::string::npos);

    // Columns by ascending name whatever the request's order, a name given twice once.
    answer get = soap_request(db_get("adrbook", row, {"number", "first", "number"}));
    // The request named number, first, number; the reply must hold first and then number, each
    // once.
    EXPECT_EQ(reply_element(get.body()), "<sns:DBGetResponse><Column><Name>first</Name><Value>Ann</Value></Column>"
                                         "<Column><Name>number</Name><Value>5551234</Value></Column>"
                                         "</sns:DBGetResponse>");

    // A value with every special byte comes back escaped and reads back unchanged.
    EXPECT_EQ(set_row("adrbook", row, column("name", "&lt;&amp;&quot;&apos;&gt;")), row);
    // The value was sent as entities, so the server had to decode it before storing and escape it
    // again for this reply. The text check fixes which entities are used, and the XML parser below
    // then confirms that they decode to the five original bytes.
    answer odd = soap_request(db_get("adrbook", row, {"name"}));
    EXPECT_NE(odd.body().find("<Value>&lt;&amp;&quot;&apos;&gt;</Value>"), std::string::npos) << odd.body();
    write_text_file(dir + "/../odd.xml", odd.body());
    EXPECT_EQ(command_output("python3 -c \"import sys, xml.etree.ElementTree as t; "
                             "sys.stdout.write(t.parse(sys.argv[1]).getroot().find('.//Value').text)\" " + dir +
                             "/../odd.xml"),
              "<&\"'>");

    std::vector<int> next = indexes_of(soap_request("<DBIndex><Table>adrbook</Table></DBIndex>").body());
    ASSERT_EQ(next.size(), 1u);
    EXPECT_GT(next[0], row);

    // Without a column the row goes.
    EXPECT_EQ(set_row("adrbook", row, ""), row);
    // An empty read shows that nothing of the row is left on disk.
    EXPECT_EQ(slurp_file(dir + "/adrbook/" + std::to_string(row) + ".xml"), "");
    // Reading the deleted row still returns the requested column, with an empty Value. This
    // differs from an unknown table or row 0 in the cases below, where the reply has no Column at
    // all.
    EXPECT_EQ(reply_element(soap_request(db_get("adrbook", row, {"first"})).body()),
              "<sns:DBGetResponse><Column><Name>first</Name><Value></Value></Column></sns:DBGetResponse>");

    // Requests that find nothing to do are still answered with status 200. The outcome is visible
    // only in the reply element: Index 0 for a DBSet, an empty element for the others.
    struct nothing_case {
        const char* name;
        std::string request;
        std::string reply;
    } nothing[] = {
        {"a table name in other case", db_get("Users", 11, {"type"}), "<sns:DBGetResponse></sns:DBGetResponse>"},
        {"a write to it", db_set("Users", 0, column("type", "x")), "<sns:DBSetResponse><Index>0</Index></sns:DBSetResponse>"},
        {"its next id", "<DBIndex><Table>Users</Table></DBIndex>", "<sns:DBIndexResponse></sns:DBIndexResponse>"},
        {"a search in it", "<DBSearch><Table>Users</Table></DBSearch>", "<sns:DBSearchResponse></sns:DBSearchResponse>"},
        {"a read of row 0", db_get("users", 0, {"type"}), "<sns:DBGetResponse></sns:DBGetResponse>"},
        {"a delete of a missing row", db_set("adrbook", row, ""), "<sns:DBSetResponse><Index>0</Index></sns:DBSetResponse>"},
        {"a set of nothing", db_set("adrbook", 0, ""), "<sns:DBSetResponse><Index>0</Index></sns:DBSetResponse>"},
        {"a write to a missing row of a table that does not create rows", db_set("cobjs", 999, column("leg", "x")),
         "<sns:DBSetResponse><Index>0</Index></sns:DBSetResponse>"},
    };
    for (const nothing_case& c : nothing) {
        answer a = soap_request(c.request);
        EXPECT_EQ(a.status(), "HTTP/1.1 200 Ok") << c.name;
        EXPECT_EQ(reply_element(a.body()), c.reply) << c.name;
    }
    // The requests that named the table Users must have left the real users row as it was.
    EXPECT_EQ(row_file_cell(dir, "users", 11, "type"), "extensions");
}

TEST_F(soap_db_daemon, db_search_takes_skip_max_and_back_and_at_most_three_conditions)
{
    start_soap();
    // Rows 1 to 5 of a table without rows: every one in group a, the even ones in group b.
    for (int i = 1; i <= 5; i++)
        ASSERT_EQ(set_row("adrbook", 0, column("type", "a") + column("speed", i % 2 ? "odd" : "even") +
                                            column("number", "55" + std::to_string(i))), i);
    // Rows 1 to 5 all have type a, speed odd or even after their number, and number 551 to 555.
    // Back picks from the end but the reply stays ascending: Skip 1 passes over 5, Max 2 takes 4
    // and 3, and the answer is 3, 4. Skip and Max count only matching rows: odd gives 1, 3, 5, and
    // skipping one leaves 3, 5. Speed given as odd and then even finds 2, 4, so the second value
    // replaces the first.
    struct search_case {
        const char* name;
        std::string parameters;
        std::vector<int> ids;
    } cases[] = {
        {"all rows", "", {1, 2, 3, 4, 5}},
        {"from the end, one skipped, two", "<Max>2</Max><Skip>1</Skip><Back>true</Back>", {3, 4}},
        {"Back in capitals counts as false", "<Max>2</Max><Skip>1</Skip><Back>TRUE</Back>", {2, 3}},
        {"Max 0", "<Max>0</Max>", {}},
        {"one condition", column("speed", "even"), {2, 4}},
        {"one condition from the end", column("speed", "odd") + "<Back>true</Back><Max>2</Max>", {3, 5}},
        {"two conditions", column("speed", "odd") + column("type", "a") + "<Skip>1</Skip>", {3, 5}},
        {"three conditions", column("speed", "odd") + column("type", "a") + column("number", "553"), {3}},
        {"four conditions", column("speed", "odd") + column("type", "a") + column("number", "553") +
                            column("first", ""), {}},
        {"a name twice: the later value", column("speed", "odd") + column("speed", "even"), {2, 4}},
        {"a pair without name dropped", column("", "x") + column("speed", "even"), {2, 4}},
    };
    for (const search_case& c : cases) {
        answer a = soap_request("<DBSearch><Table>adrbook</Table>" + c.parameters + "</DBSearch>");
        EXPECT_EQ(indexes_of(a.body()), c.ids) << c.name << ": " << a.body();
        // An empty id list would also come out of a reply that is no search reply, so the cases
        // that expect no rows need this check to mean anything.
        EXPECT_NE(a.body().find("<sns:DBSearchResponse>"), std::string::npos) << c.name;
    }
}

TEST_F(soap_db_daemon, a_new_extension_password_is_the_one_the_next_register_needs)
{
    start_soap();
    // The HTTP port answering does not show that SIP is ready, so the SIP ports are awaited
    // separately.
    ASSERT_TRUE(wait_sip_ports(sip_port, 20));
    std::string registered = sip_register("sip-old");
    // A working registration with the old password comes first; without it, the refusal at the end
    // could have some other cause than the change.
    ASSERT_NE(registered.find("exit=0"), std::string::npos) << registered;
    EXPECT_EQ(set_row("extensions", 11, column("password", "sip-new")), 11);
    EXPECT_EQ(row_file_cell(dir, "extensions", 11, "password"), "sip-new");
    std::string with_new = sip_register("sip-new");
    EXPECT_NE(with_new.find("exit=0"), std::string::npos) << with_new;
    // Both signs are needed: a failing exit code alone could be a timeout, while the 401 shows
    // that the server answered and refused the credentials.
    std::string with_old = sip_register("sip-old");
    EXPECT_EQ(with_old.find("exit=0"), std::string::npos) << with_old;
    EXPECT_NE(with_old.find("401"), std::string::npos) << with_old;
    // The new password went to the core, and into no log line.
    EXPECT_EQ(log_text().find("sip-new"), std::string::npos);
}

// Sends whole envelopes instead of using request_envelope(), to vary prefix, case and structure. A
// root element that is no envelope gets status 500; an envelope that holds no known request gets
// 200 with an empty body.
TEST_F(soap_db_daemon, envelopes_are_read_by_local_names_in_any_case)
{
    start_soap();
    // The next free id is asked for once and then expected in several cases. That works because
    // DBIndex only reports the id without taking it, so no case in the table may add a users row.
    // If the reply has no Index, at(0) throws and the test fails here.
    std::string users_index = std::to_string(indexes_of(soap_request("<DBIndex><Table>users</Table></DBIndex>")
                                                            .body()).at(0));
    // The status is compared as a whole line: an envelope without a reply gives "HTTP/1.1 200 "
    // with nothing after the space, whereas an answered request ends in Ok.
    struct envelope_case {
        const char* name;
        std::string body;
        std::string status;
        std::string reply;      // the reply element; "" for an empty body
    } cases[] = {
        {"ENVELOPE with a prefix", "<S:ENVELOPE xmlns:S=\"urn:x\"><S:Header><a/></S:Header><S:body>"
                                   "<DBIndex><Table>users</Table></DBIndex></S:body></S:ENVELOPE>",
         "HTTP/1.1 200 Ok", "<sns:DBIndexResponse><Index>" + users_index + "</Index></sns:DBIndexResponse>"},
        {"Envelope2", "<soap:Envelope2><soap:Body><DBIndex><Table>users</Table></DBIndex></soap:Body>"
                      "</soap:Envelope2>", "HTTP/1.1 500 Not Implemented", ""},
        {"a bare request without envelope", "<MakeCall><callingDevice>201</callingDevice></MakeCall>",
         "HTTP/1.1 500 Not Implemented", ""},
        {"an unknown request", request_envelope("<DBWhatever><Table>users</Table></DBWhatever>"), "HTTP/1.1 200 ", ""},
        {"no Body", "<Envelope><Header/></Envelope>", "HTTP/1.1 200 ", ""},
        {"two requests: the second's reply", request_envelope("<DBIndex><Table>adrbook</Table></DBIndex>"
                                                              "<DBIndex><Table>users</Table></DBIndex>"),
         "HTTP/1.1 200 Ok", "<sns:DBIndexResponse><Index>" + users_index + "</Index></sns:DBIndexResponse>"},
        {"dbget in mixed case", request_envelope("<dbGET><table>users</table><INDEX>11</INDEX><column><name>type"
                                                 "</name></column></dbGET>"),
         "HTTP/1.1 200 Ok", "<sns:DBGetResponse><Column><Name>type</Name><Value>extensions</Value></Column>"
                            "</sns:DBGetResponse>"},
    };
    for (const envelope_case& c : cases) {
        answer a = soap(c.body);
        EXPECT_EQ(a.status(), c.status) << c.name;
        EXPECT_EQ(a.header("Content-Type"), "application/xml") << c.name;
        // An empty body is compared directly, because reply_element() would turn it into its "no
        // body" text.
        if (c.reply.empty())
            EXPECT_EQ(a.body(), "") << c.name;
        else
            EXPECT_EQ(reply_element(a.body()), c.reply) << c.name;
    }
    // The name is logged with its prefix, although only the part after the colon decides whether
    // the element counts as an envelope.
    EXPECT_TRUE(wait_log("SOAP: Unrecognized type soap:Envelope2, expect envelope", 10)) << log_text();
}

TEST_F(soap_db_daemon, db_requests_need_the_system_administrator_or_a_trusted_address)
{
    start_soap();
    const std::string far = "127.0.0.2";
    // Each session is opened from the address its requests will later come from, so that a case
    // differs from the others only in who is asking and from where.
    std::string admin = log_in(new_session(far), "login_account=admin&login_password=pw&login_type=system&login=1",
                               "reg_index.htm", far);
    std::string domain_admin = log_in(new_session(far), "login_account=100@a.test&login_password=pw100&"
                                      "login_type=auto&login=1", "dom_index.htm", far);
    std::string user_far = log_in(new_session(far), "login_account=201@a.test&login_password=pw201&"
                                  "login_type=user&login=1", "usr_index.htm", far);
    std::string user_near = log_in(new_session(), "login_account=201@a.test&login_password=pw201&"
                                   "login_type=user&login=1", "usr_index.htm");
    // Either condition is enough: the administrator runs requests from the other address, and the
    // trusted address runs them for an ordinary user or with no session. The refused levels are 1
    // for the domain administrator and 2 for the user.
    struct access_case {
        const char* name;
        std::string session;
        std::string source;
        int level;          // of a refused session; -1 when it runs
    } cases[] = {
        {"an administrator from afar", admin, far, -1},
        {"a domain administrator from afar", domain_admin, far, 1},
        {"a user from afar", user_far, far, 2},
        {"a user from the trusted address", user_near, "127.0.0.1", -1},
        {"no session from the trusted address", "", "127.0.0.1", -1},
    };
    const std::string password_cell = "<Column><Name>password</Name><Value>sip-old</Value></Column>";
    for (const access_case& c : cases) {
        answer get = soap_request(db_get("extensions", 11, {"password"}), c.session, c.source);
        EXPECT_EQ(get.status(), "HTTP/1.1 200 Ok") << c.name << get.text;
        // The case's own name is the value written, so a stored first_name shows which case wrote
        // it, and a refused case can be checked although an earlier one has already filled the
        // cell.
        answer set = soap_request(db_set("extensions", 11, column("first_name", c.name)), c.session, c.source);
        if (c.level < 0) {
            EXPECT_NE(get.body().find(password_cell), std::string::npos) << c.name << get.body();
            EXPECT_EQ(indexes_of(set.body()), std::vector<int>{11}) << c.name;
            EXPECT_EQ(row_file_cell(dir, "extensions", 11, "first_name"), c.name);
        } else {
            // A refusal looks like a request that found nothing: status 200, no columns, Index 0.
            // Only the log line names it as refused, and since the two refused cases have
            // different levels, neither can be satisfied by the line of the other.
            EXPECT_EQ(reply_element(get.body()), "<sns:DBGetResponse></sns:DBGetResponse>") << c.name;
            EXPECT_EQ(reply_element(set.body()), "<sns:DBSetResponse><Index>0</Index></sns:DBSetResponse>") << c.name;
            EXPECT_NE(row_file_cell(dir, "extensions", 11, "first_name"), c.name);
            std::string line = "SOAP: Request DBSet refused for access level " + std::to_string(c.level);
            EXPECT_TRUE(wait_log(line, 10)) << c.name;
        }
    }
    // The DBSet of a password is logged without it.
    soap_request(db_set("extensions", 11, column("password", "sip-hidden")));
    // Seeing that SOAP requests are logged at all gives the next check its meaning, as an empty
    // log would not contain the password either.
    EXPECT_TRUE(wait_log("Receive SOAP request via HTTP interface", 10));
    EXPECT_EQ(log_text().find("sip-hidden"), std::string::npos);
}

// The exact answer is left open here. What counts is that each body gets an HTTP reply of limited
// size, that the stored row is untouched, and that the daemon still serves a normal request
// afterwards.
TEST_F(soap_db_daemon, hostile_bodies_get_a_bounded_answer)
{
    start_soap();
    std::string nested;
    for (int i = 0; i < 10000; i++)
        nested += "<a>";
    for (int i = 0; i < 10000; i++)
        nested += "</a>";
    // Each element is 32 bytes, so the body reaches about 3.2 MB, more than a request without the
    // administrator's session may have; that is why this case carries one. The names repeat over
    // c0 to c6, only seven different columns.
    std::string many_columns;
    for (int i = 0; i < 100000; i++)
        many_columns += "<Column><Name>c" + std::to_string(i % 7) + "</Name></Column>";
    // A system administrator's request may be as long as setting max_tcp_length, others 1 MB.
    std::string admin = log_in(new_session(), "login_account=admin&login_password=pw&login_type=system&login=1",
                               "reg_index.htm");
    // At 9 bytes each these come to 900000 bytes, which stays under the 1 MB limit, so the case
    // reaches the parser without a session.
    std::string empty_columns;
    for (int i = 0; i < 100000; i++)
        empty_columns += "<Column/>";
    // The session defaults to empty, so a case names one only if its size requires it.
    struct hostile_case {
        const char* name;
        std::string body;
        std::string session = "";
    } cases[] = {
        {"10000 nested elements", request_envelope(nested)},
        {"10000 nested in a request", request_envelope("<DBGet><Table>users</Table><Index>11</Index>" + nested +
                                                       "</DBGet>")},
        {"unbalanced tags", "<Envelope><Body><DBGet></Table><Index>11<Column><Name>type</Body></Envelope></x>"},
        {"100000 Column parameters", request_envelope("<DBGet><Table>users</Table><Index>11</Index>" +
                                                      many_columns + "</DBGet>"), admin},
        {"100000 empty Column parameters", request_envelope("<DBSearch><Table>users</Table>" + empty_columns +
                                                            "</DBSearch>")},
        {"cut mid-tag", "<soap:Envelope><soap:Body><DBGet><Table>users</Tab"},
        {"only a declaration", "<?xml version=\"1.0\"?>"},
    };
    for (const hostile_case& c : cases) {
        answer a = soap(c.body, c.session);
        // Any status will do as long as the text begins with an HTTP status line; a daemon that
        // had died or hung would give none. Only the first 200 bytes are printed on failure, to
        // keep a large reply out of the test output.
        EXPECT_EQ(a.status().rfind("HTTP/1.1 ", 0), 0u) << c.name << ": " << a.text.substr(0, 200);
        EXPECT_LT(a.body().size(), 100000u) << c.name;
    }
    EXPECT_EQ(row_file_cell(dir, "users", 11, "type"), "extensions");
    // The same process must still answer correctly after all the cases, which a check of the row
    // file alone would not show.
    answer after = soap_request(db_get("users", 11, {"type"}));
    EXPECT_NE(after.body().find("<Value>extensions</Value>"), std::string::npos) << after.text;
}

}  // namespace soap_db_daemon_test
