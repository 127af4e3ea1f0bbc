// The LDAP address book on a started pbx, asked from outside with ldapsearch
// (OpenLDAP's client), python3-ldap3 and raw messages of
// tests/apis/ldap_peer.py: binds with the web password, searches by name
// prefix over the account's own book, its domain's book and its domain's
// extensions, size limits, what anonymous and refused clients see, the
// framing of messages over TCP segments, and hostile lengths.
//
// Rows: domain 1 "other.test" with extension 301 (Joan Else, web password
// pw301) and a domain book row "Joanna Other"; domain 2 "dom.test" with
// extensions 201 (John Doe, web password pw201, cell numbers "0171 0172"),
// 202 (Jody Zed, web password pw202), 203 (Al Jolly); adrbook rows 1 "Jo
// Brown" of 201, 2 "Joe Private" of 202, 3 "Jonas Adams" and 5 "O(Brien
// Star*" of the domain book, 4 with no name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/command_output.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/row_files.h"
#include "tests/common/text.h"

namespace ldap_address_book_daemon_test {

// Ends every line with a newline, the last one too, so an expected text built from such lines ends
// in one newline; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

// SetUp writes the row files into the inherited dir while no daemon runs yet. A test then calls
// start_ldap() once and asks through ldapsearch(), peer(), raw() or answers(), which return text
// that is compared whole or searched. These helpers need the running daemon, so start_ldap() comes
// first.
class ldap_address_book_daemon : public daemon_test {
protected:
    void SetUp() override
    {
        // The base class is set up first, because the row writers below need its dir.
        daemon_test::SetUp();
        write_domain_rows(dir, 1, "other.test");
        write_domain_rows(dir, 2, "dom.test");
        // Two cell numbers separated by a space: the expected entry john_doe has only the first
        // one, 0171.
        write_account_rows(dir, 201, 2, "extensions", "201",
                           {{"web_pass", "pw201"}, {"first_name", "John"}, {"display_name", "Doe"},
                            {"cell_dis", "0171 0172"}});
        write_account_rows(dir, 202, 2, "extensions", "202",
                           {{"web_pass", "pw202"}, {"first_name", "Jody"}, {"display_name", "Zed"}});
        // 203 has no web_pass, so no bind with it succeeds, but it is still found as an entry. It
        // matches "Jo*" through its last name Jolly.
        write_account_rows(dir, 203, 2, "extensions", "203", {{"first_name", "Al"}, {"display_name", "Jolly"}});
        write_account_rows(dir, 301, 1, "extensions", "301",
                           {{"web_pass", "pw301"}, {"first_name", "Joan"}, {"display_name", "Else"}});
        write_row_file(dir, "adrbook", 1,
                       {{"domain", "2"}, {"user", "201"}, {"first", "Jo"}, {"name", "Brown"},
                        {"display_number", "111"}});
        write_row_file(dir, "adrbook", 2,
                       {{"domain", "2"}, {"user", "202"}, {"first", "Joe"}, {"name", "Private"},
                        {"display_number", "444"}});
        write_row_file(dir, "adrbook", 3,
                       {{"domain", "2"}, {"first", "Jonas"}, {"name", "Adams"}, {"display_number", "222"}});
        // This row never shows up in an expected answer, but it is one of the 6 rows whose reading
        // start_ldap() waits for.
        write_row_file(dir, "adrbook", 4, {{"domain", "2"}, {"display_number", "999"}});
        // The bracket and the star have a meaning of their own in a search filter, so a client has
        // to send them as \28 and \2a to find this row.
        write_row_file(dir, "adrbook", 5,
                       {{"domain", "2"}, {"first", "O(Brien"}, {"name", "Star*"}, {"display_number", "333"}});
        // Joanna begins with "Jo" on purpose of the prefix searches: a search that strayed over
        // the domain border would return this row to the accounts of domain 2 and break their
        // expected lists.
        write_row_file(dir, "adrbook", 6,
                       {{"domain", "1"}, {"first", "Joanna"}, {"name", "Other"}, {"display_number", "555"}});
    }

    // extra is appended to the settings as further elements, for example a higher
    // blacklist_attempts. The function returns void because gtest's ASSERT macros need that.
    void start_ldap(const std::string& extra = "")
    {
        // The settings have to be on disk before start().
        write_settings("<log_level>9</log_level><blacklist_period>60000</blacklist_period>" + extra);
        start(foreground_args());
        // An open port alone is not enough: a search sent before the book is read could miss rows,
        // so the log line about the 6 rows is awaited as well.
        ASSERT_TRUE(wait_connect("127.0.0.1", ldap_port, 20)) << err();
        // The address book is read after the start.
        ASSERT_TRUE(wait_log("Table adrbook: Finished reading 6 rows", 60)) << log_text();
    }

    // ldapsearch's lines that tell the outcome: dn, the three attributes,
    // the result and a bind failure.
    std::string ldapsearch(const std::string& args)
    {
        // args goes through the shell, so callers put names and filters in single quotes to keep
        // the backslash, star and brackets as they are. A failed bind is reported on stderr, which
        // 2>&1 brings into the text.
        std::string out = command_output("ldapsearch -x -H ldap://127.0.0.1:" + std::to_string(ldap_port) +
                                         " -b '' " + args + " 2>&1");
        std::vector<std::string> kept;
        // rfind(head, 0) can match at position 0 only, so it tests how the line begins. No head is
        // the beginning of another one, so a line is kept at most once, and the order of the lines
        // stays.
        for (const std::string& line : text_lines(out))
            for (const char* head : {"dn:", "cn:", "telephoneNumber:", "mobileTelephoneNumber:", "result:",
                                     "ldap_bind:"})
                if (line.rfind(head, 0) == 0)
                    kept.push_back(line);
        return joined(kept);
    }

    // The text comes back unfiltered and includes stderr, so an error in the script shows up in
    // the failed comparison instead of as an empty answer.
    std::string peer(const std::string& args)
    {
        return command_output("/usr/bin/python3 " + std::string(PBX_SOURCE_DIR) + "/tests/apis/ldap_peer.py " + args +
                              " 2>&1");
    }

    // steps is a list of shell words: a space separates two steps, while a "+" inside one word
    // puts two messages into one segment. from chooses the client address that the daemon sees,
    // which the block list test needs. Each call runs the script anew, so no bind carries over to
    // the next call.
    std::string raw(const std::string& steps, const std::string& from = "")
    {
        return peer("raw " + std::to_string(ldap_port) + (from.empty() ? "" : " --from " + from) + " " + steps);
    }

    // The answer lines of raw(), without the bytes.
    std::string answers(const std::string& steps, const std::string& from = "")
    {
        // The "hex " line is dropped so that a case can compare the decoded answers alone; a test
        // that is about the bytes calls raw() instead.
        std::vector<std::string> kept;
        for (const std::string& line : text_lines(raw(steps, from)))
            if (line.rfind("hex ", 0) != 0)
                kept.push_back(line);
        return joined(kept);
    }
};

// After C++ unescaping the shell sees 'dom.test\201': domain, one backslash, extension.
const std::string bind_201 = "-D 'dom.test\\201' -w pw201";

// These texts are entries as ldapsearch() keeps them, in the order dn, cn, telephoneNumber,
// mobileTelephoneNumber. An entry without a cell number has no fourth line at all, not an empty
// one.
const std::string john_doe = "dn: CN=John Doe\ncn: John Doe\ntelephoneNumber: 201\nmobileTelephoneNumber: 0171\n";
const std::string jo_brown = "dn: CN=Jo Brown\ncn: Jo Brown\ntelephoneNumber: 111\n";
const std::string jody_zed = "dn: CN=Jody Zed\ncn: Jody Zed\ntelephoneNumber: 202\n";
const std::string al_jolly = "dn: CN=Al Jolly\ncn: Al Jolly\ntelephoneNumber: 203\n";
const std::string jonas_adams = "dn: CN=Jonas Adams\ncn: Jonas Adams\ntelephoneNumber: 222\n";
const std::string o_brien = "dn: CN=O(Brien Star*\ncn: O(Brien Star*\ntelephoneNumber: 333\n";
// Expected last after a successful or anonymous bind, even when nothing was found. A refused bind
// gives the ldap_bind line instead, and no result line.
const std::string success = "result: 0 Success\n";

TEST_F(ldap_address_book_daemon, ldapsearch_finds_the_books_and_extensions_of_the_bound_account)
{
    // Every refusal counts against 127.0.0.1: not enough of them here to list it.
    start_ldap("<blacklist_attempts>100</blacklist_attempts>");
    // The last six cases are refused binds in a row. Four are enough to list an address under the
    // default settings, as the block list test shows, hence the limit of 100 above. In the first
    // case "Jo*" gives Al Jolly, Jo Brown, Jody Zed, John Doe, Jonas Adams: "al" sorts before
    // "jo", though it is the last name that matched.
    struct search_case {
        const char* why;
        std::string args;
        std::string expected;
    } cases[] = {
        {"a prefix of first or last name, sorted by lower-case first name and last name",
         bind_201 + " '(cn=Jo*)'", al_jolly + jo_brown + jody_zed + john_doe + jonas_adams + success},
        {"case does not count", bind_201 + " '(cn=jOH*)'", john_doe + success},
        {"every entry of the three sources", bind_201 + " '(objectClass=*)'",
         al_jolly + jo_brown + jody_zed + john_doe + jonas_adams + o_brien + success},
        {"a size limit cuts the list, the search still succeeds", bind_201 + " -z 2 '(cn=Jo*)'",
         al_jolly + jo_brown + success},
        {"a row without a name (first by its key) does not count against the limit",
         bind_201 + " -z 2 '(objectClass=*)'", al_jolly + jo_brown + success},
        {"an escaped bracket in the filter", bind_201 + " '(cn=O\\28B*)'", o_brien + success},
        {"a star that is part of a name", bind_201 + " '(cn=Star\\2a*)'", o_brien + success},
        {"no match", bind_201 + " '(cn=Xy*)'", success},
        {"another account sees its own book, not 201's", "-D 'dom.test\\202' -w pw202 '(cn=Jo*)'",
         al_jolly + jody_zed + "dn: CN=Joe Private\ncn: Joe Private\ntelephoneNumber: 444\n" + john_doe +
             jonas_adams + success},
        {"an anonymous bind: nothing", "'(cn=Jo*)'", success},
        {"a wrong password", "-D 'dom.test\\201' -w pw2010 '(cn=Jo*)'", "ldap_bind: Operations error (1)\n"},
        {"a password in another case", "-D 'dom.test\\201' -w PW201 '(cn=Jo*)'",
         "ldap_bind: Operations error (1)\n"},
        {"an empty password", "-D 'dom.test\\201' -w '' '(cn=Jo*)'", "ldap_bind: Operations error (1)\n"},
        {"an account without a web password", "-D 'dom.test\\203' -w '' '(cn=Jo*)'",
         "ldap_bind: Operations error (1)\n"},
        {"a name without a backslash", "-D 201 -w pw201 '(cn=Jo*)'", "ldap_bind: Operations error (1)\n"},
        {"another domain's password", "-D 'dom.test\\301' -w pw301 '(cn=Jo*)'", "ldap_bind: Operations error (1)\n"},
    };
    // EXPECT lets the remaining cases run after a mismatch, and c.why names the one that failed.
    for (const search_case& c : cases)
        EXPECT_EQ(ldapsearch(c.args), c.expected) << c.why;
    // The other domain sees its own rows only.
    EXPECT_EQ(ldapsearch("-D 'other.test\\301' -w pw301 '(objectClass=*)'"),
              "dn: CN=Joan Else\ncn: Joan Else\ntelephoneNumber: 301\n"
              "dn: CN=Joanna Other\ncn: Joanna Other\ntelephoneNumber: 555\n" + success);
    EXPECT_TRUE(wait_log("Received bindRequest for user dom.test\\201", 5)) << log_text();
    EXPECT_TRUE(wait_log("Received searchRequest, cn=Jo", 5)) << log_text();
    // The log is read only after both waits, so the text searched for passwords surely holds the
    // bind and search lines; an earlier copy might lack them and prove nothing.
    std::string log = log_text();
    for (const char* secret : {"pw201", "pw2010", "PW201", "pw301"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in the log";
}

TEST_F(ldap_address_book_daemon, python_ldap3_binds_and_searches)
{
    // One refused bind in this test stays below the default limit, so no extra setting is needed.
    start_ldap();
    std::string port = std::to_string(ldap_port);
    // args is name, password, filter and size limit, where 0 sets none. The script prints the
    // mobile number before telephoneNumber, the reverse of ldapsearch. After the refused bind the
    // search still ends with result 0, but without entries.
    struct ldap3_case {
        const char* why;
        std::string args;
        std::string expected;
    } cases[] = {
        {"bound, limited to two", "'dom.test\\201' pw201 '(cn=Jo*)' 2",
         "bind True\nCN=Al Jolly|cn=Al Jolly|telephoneNumber=203\nCN=Jo Brown|cn=Jo Brown|telephoneNumber=111\n"
         "result 0\n"},
        {"the mobile number of an extension", "'dom.test\\201' pw201 '(cn=John*)' 0",
         "bind True\nCN=John Doe|cn=John Doe|mobileTelephoneNumber=0171|telephoneNumber=201\nresult 0\n"},
        {"a wrong password", "'dom.test\\201' nope '(cn=Jo*)' 0", "bind False\nresult 0\n"},
        {"an anonymous bind finds nothing", "'' '' '(cn=Jo*)' 0", "bind True\nresult 0\n"},
    };
    for (const ldap3_case& c : cases)
        EXPECT_EQ(peer("ldap3 " + port + " " + c.args), c.expected) << c.why;
}

TEST_F(ldap_address_book_daemon, messages_are_framed_by_their_length_over_the_segments)
{
    start_ldap("<blacklist_attempts>100</blacklist_attempts>");
    // Message id 1, name and password; the answer "bind 1 0" repeats the id and adds the result
    // code.
    std::string bind = "bind:1:dom.test\\201:pw201";
    // "Jona" matches Jonas Adams alone, so one entry line proves that the search ran as 201. Its
    // id 2 differs from the bind's, so the lines show which request they answer.
    std::string search = "search:2:Jona:0";
    // The hex steps are complete elements, so the bind after them tests that reading goes on at
    // the right byte. 300c announces 12 bytes: 020104 is the message id 4, then 6607 and its 7
    // bytes are a modify request. 0403414243 has tag 0x04 instead of 0x30 and a length of 3.
    struct framing_case {
        const char* why;
        std::string steps;
        std::string expected;
    } cases[] = {
        {"two messages in one segment, answered in order", "'" + bind + "+" + search + "'",
         "bind 1 0\nentry 2 CN=Jonas Adams\ndone 2 0\n"},
        {"one message over two segments, answered once", "'" + bind + "' 'halves:" + search + "'",
         "bind 1 0\nentry 2 CN=Jonas Adams\ndone 2 0\n"},
        {"a failed second bind keeps the first", "'" + bind + "' 'bind:3:dom.test\\201:wrong' '" + search + "'",
         "bind 1 0\nbind 3 1\nentry 2 CN=Jonas Adams\ndone 2 0\n"},
        {"an anonymous bind after a good one binds nothing", "'" + bind + "' bind:4:: '" + search + "'",
         "bind 1 0\nbind 4 0\ndone 2 0\n"},
        {"unbind is answered with a bind response, the connection stays",
         "unbind:7 '" + bind + "'", "bind 7 0\nbind 1 0\n"},
        {"other operations get no answer", "hex:300c02010466070400300304016d '" + bind + "'", "bind 1 0\n"},
        {"an element that is not a message is dropped", "hex:0403414243 '" + bind + "'", "bind 1 0\n"},
    };
    for (const framing_case& c : cases)
        EXPECT_EQ(answers(c.steps), c.expected) << c.why;
    // The message id 200 comes back as two content bytes.
    std::string out = raw("'bind:200:dom.test\\201:pw201'");
    // 200 is 0xC8, whose top bit would make a one-byte INTEGER negative, so it is written
    // 020200c8. The length 0x0d is 13: 4 bytes for the id and 9 for the bind response, tag 0x61.
    EXPECT_NE(out.find("hex 300d020200c8610"), std::string::npos) << out;
}

TEST_F(ldap_address_book_daemon, hostile_lengths_close_the_connection)
{
    start_ldap();
    // 0x83 means that three length bytes follow: 100001 is 1048577, one more than the limit of
    // 1048576. 0x87 announces seven bytes, a value that does not fit into 32 bits. No content is
    // sent, so the length alone has to cause the close.
    struct length_case {
        const char* why;
        std::string steps;
    } cases[] = {
        {"seven length bytes of 0xFF", "hex:3087ffffffffffffff"},
        {"a declared length just over 1 MB", "hex:3083100001"},
        {"a declared length far over it, after a good message", "'bind:1:dom.test\\201:pw201' hex:3084ffffffff"},
    };
    for (const length_case& c : cases) {
        std::string out = raw(c.steps);
        EXPECT_NE(out.find("\nclosed\n"), std::string::npos) << c.why << "\n" << out;
    }
    // One line for each of the three cases above, so none of them was closed for another reason.
    EXPECT_TRUE(wait_log_count("LDAP message from 127.0.0.1 longer than 1048576 bytes, closing connection", 3, 5))
        << log_text();
    // Exactly 1 MB declared is waited for, not refused: the connection stays
    // until the client gives up.
    EXPECT_EQ(raw("hex:3083100000"), "hex \n");
    // The daemon still answers.
    EXPECT_EQ(ldapsearch(bind_201 + " '(cn=Jonas*)'"), jonas_adams + success);
}

TEST_F(ldap_address_book_daemon, wrong_binds_put_the_address_on_the_block_list)
{
    // No blacklist_attempts is given, so the default limit applies; the four wrong binds below
    // reach it.
    start_ldap();
    std::string wrong = "'bind:1:dom.test\\201:guess'";
    EXPECT_EQ(answers(wrong + " " + wrong + " " + wrong + " " + wrong, "127.0.0.2"),
              "bind 1 1\nbind 1 1\nbind 1 1\nbind 1 1\n");
    // The test stops here if the address was not listed, since the next check would then tell
    // nothing.
    ASSERT_TRUE(wait_log("The IP address 127.0.0.2 has been blacklisted", 10)) << log_text();
    // Its next connection is closed at once, unanswered.
    EXPECT_EQ(answers("'bind:1:dom.test\\201:pw201'", "127.0.0.2"), "closed\n");
    // A good bind in between clears the count.
    std::string good = "'bind:2:dom.test\\201:pw201'";
    EXPECT_EQ(answers(wrong + " " + wrong + " " + wrong + " " + good + " " + wrong, "127.0.0.4"),
              "bind 1 1\nbind 1 1\nbind 1 1\nbind 2 0\nbind 1 1\n");
    EXPECT_EQ(log_text().find("The IP address 127.0.0.4 has been blacklisted"), std::string::npos);
    // Others are still served.
    EXPECT_EQ(ldapsearch(bind_201 + " '(cn=Jonas*)'"), jonas_adams + success);
}

}  // namespace ldap_address_book_daemon_test
