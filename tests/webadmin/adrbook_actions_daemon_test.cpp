// The address-book actions of a started pbx (doc/first.xml adapted), driven
// with curl: the domain administrator imports CSV texts into the domain's
// book (semicolons or commas, lines without a name or number skipped, the
// same text twice keeps the count, "*12" kept unique in the domain and "12"
// not stored), the list shows the ten smallest display numbers whatever
// `maxlen` below 1 says; 201 imports, adds and clears its personal book; and
// the hostile posts of 201 and of the administrator change nothing that is
// not theirs.
#include <algorithm>
#include <regex>

#include "tests/common/row_files.h"
#include "tests/webadmin/adrbook_daemon_fixture.h"

namespace adrbook_actions_daemon_test {

using adrbook_daemon_test::answer;

// Row 1 a shared entry of b.test with the code *12; row 2 a personal entry
// of 202 in the first domain.
void lay_foreign_rows(const std::string& dir)
{
    write_row_file(dir, "adrbook", 1,
                   {{"domain", "2"}, {"number", "555"}, {"display_number", "555"}, {"first", "Other"}, {"speed", "*12"}});
    write_row_file(dir, "adrbook", 2,
                   {{"domain", "1"}, {"user", "2"}, {"number", "777"}, {"display_number", "777"}, {"first", "Bea"}});
}

// 30 lines: "20", "100" and 2125550110 to 2125550137; line 3 carries the
// code "12" (digits only), line 5 the code "*12".
std::string thirty_lines(char sep)
{
    std::vector<std::string> numbers = {"20", "100"};
    for (int i = 110; i < 138; i++)
        numbers.push_back("2125550" + std::to_string(i));
    std::string csv;
    for (size_t i = 0; i < numbers.size(); i++) {
        std::string speed = i == 3 ? "12" : i == 5 ? "*12" : "";
        csv += "First" + std::to_string(i) + sep + "Last" + std::to_string(i) + sep + numbers[i] + sep + speed + sep +
               "cmc" + std::to_string(i) + "\n";
    }
    return csv;
}

// The form encoding of a text.
std::string encoded(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_')
            out += (char)c;
        else {
            char hex[4];
            snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// The display numbers of the list's rows, in the page's order.
std::vector<std::string> listed_numbers(const std::string& body)
{
    std::vector<std::string> out;
    std::regex cell("adrbook=\\d+\">([^<]*)</a></td>");
    for (std::sregex_iterator it(body.begin(), body.end(), cell), end; it != end; ++it)
        out.push_back((*it)[1].str());
    return out;
}

class adrbook_actions_daemon : public adrbook_daemon_test::adrbook_daemon {};

TEST_F(adrbook_actions_daemon, imports_codes_and_lists)
{
    start_book(2, [&] { lay_foreign_rows(dir); });
    std::string admin = domain_admin();
    const std::string ambiguous = "Setting speed dial number: *12 is ambiguous, erasing old entry";

    struct import_step {
        const char* what;
        std::string csv;
        size_t rows;                 // the shared book of domain 1 afterwards
        int ambiguous_lines;         // the log line so far
    };
    const import_step steps[] = {
        {"semicolons", thirty_lines(';'), 30, 0},
        {"the same text again", thirty_lines(';'), 30, 0},
        {"commas, one line taking *12", "Ann,Comma,300,*12,x\nBen,Comma,301,,y\n", 32, 1},
        {"lines without a name or a number", ",,302,,\nZed,Zulu,,*99,\n", 32, 1},
    };
    for (const import_step& s : steps) {
        answer a = post(admin, "dom_adrbook.htm", "mode=domain&loadadrbook=true&csv=" + encoded(s.csv));
        EXPECT_EQ(a.status(), "HTTP/1.1 200 Ok") << s.what;
        EXPECT_EQ(shared_rows(1).size(), s.rows) << s.what;
        EXPECT_EQ(count_in_log(ambiguous), s.ambiguous_lines) << s.what << log_text();
    }
    EXPECT_EQ(cell(find_row("display_number", "2125550111"), "speed"), "") << "\"12\" is not stored";
    EXPECT_EQ(cell(find_row("display_number", "2125550111"), "first"), "First3");
    EXPECT_EQ(cell(find_row("display_number", "2125550113"), "speed"), "") << "*12 went to Ann";
    EXPECT_EQ(cell(find_row("display_number", "300"), "speed"), "*12");
    EXPECT_EQ(cell(find_row("display_number", "300"), "cmc"), "x");
    EXPECT_EQ(cell(row(1), "speed"), "*12") << "another domain keeps its code";
    EXPECT_EQ(cell(find_row("first", "Zed"), "first"), "");

    // The list: the ten smallest display numbers in byte order, whatever
    // maxlen below 1 says; 3 shows three.
    struct maxlen_case {
        const char* maxlen;
        size_t shown;
    };
    const maxlen_case lengths[] = {{nullptr, 10}, {"0", 10}, {"-1", 10}, {"3", 3}};
    for (const maxlen_case& c : lengths) {
        if (c.maxlen)
            post(admin, "dom_adrbook.htm", std::string("searchadrbook=true&search=&maxlen=") + c.maxlen);
        std::vector<std::string> numbers = listed_numbers(page(admin, "/dom_adrbook.htm").body());
        ASSERT_EQ(numbers.size(), c.shown) << (c.maxlen ? c.maxlen : "absent");
        std::vector<std::string> expected = {"100", "20", "2125550110", "2125550111", "2125550112",
                                             "2125550113", "2125550114", "2125550115", "2125550116", "2125550117"};
        expected.resize(c.shown);
        EXPECT_EQ(numbers, expected) << (c.maxlen ? c.maxlen : "absent");
    }
    post(admin, "dom_adrbook.htm", "searchadrbook=true&search=comma&maxlen=");
    EXPECT_EQ(listed_numbers(page(admin, "/dom_adrbook.htm").body()), (std::vector<std::string>{"300", "301"}));

    // 201's personal book: an import, a new entry without an id, then clear
    // with an empty text empties it and nothing else.
    std::string user = this->user("201");
    post(user, "usr_adrbook.htm", "loadadrbook=true&csv=" + encoded("Pia;Own;400;*77;\nPaul;Own;401;;\n"));
    post(user, "usr_adrbook.htm", "addadrbook=true&adrbook=&number=402&first=New&last=Entry&speed=*78");
    std::vector<dumped_row> mine = personal_rows(1);
    ASSERT_EQ(mine.size(), 3u);
    for (const dumped_row& r : mine)
        EXPECT_EQ(cell(r, "domain"), "1");
    EXPECT_EQ(cell(find_row("display_number", "402"), "first"), "New");
    EXPECT_EQ(cell(find_row("display_number", "402"), "speed"), "*78");
    post(user, "usr_adrbook.htm", "loadadrbook=true&clear=true&csv=");
    EXPECT_EQ(personal_rows(1).size(), 0u);
    EXPECT_EQ(shared_rows(1).size(), 32u);
    EXPECT_EQ(personal_rows(2).size(), 1u);
    EXPECT_EQ(shared_rows(2).size(), 1u);

    // The administrator's clear of the domain's book.
    post(admin, "dom_adrbook.htm", "mode=domain&loadadrbook=true&clear=true&csv=");
    EXPECT_EQ(shared_rows(1).size(), 0u);
    EXPECT_EQ(shared_rows(2).size(), 1u);
    EXPECT_EQ(personal_rows(2).size(), 1u);
}

TEST_F(adrbook_actions_daemon, hostile_posts_change_nothing_that_is_not_theirs)
{
    start_book(2, [&] { lay_foreign_rows(dir); });
    std::string admin = domain_admin();
    post(admin, "dom_adrbook.htm",
         "mode=domain&loadadrbook=true&csv=" + encoded("Sam;Shared;500;;\n<script>alert(1)</script>;X;501;;\n"));
    int shared = std::stoi(cell(find_row("display_number", "500"), "#"));
    std::string shared_id = std::to_string(shared);
    ASSERT_EQ(shared_rows(1).size(), 2u);

    std::string user = this->user("201");
    struct hostile_case {
        const char* what;
        std::string page;
        std::string data;
    };
    const hostile_case cases[] = {
        {"a new shared entry", "usr_adrbook.htm", "mode=domain&addadrbook=true&adrbook=&number=600&first=Evil"},
        {"changing a shared entry", "usr_adrbook.htm",
         "mode=domain&addadrbook=true&adrbook=" + shared_id + "&number=600&first=Evil"},
        {"clearing the shared book", "usr_adrbook.htm", "mode=domain&loadadrbook=true&clear=true&csv="},
        {"importing into the shared book", "usr_adrbook.htm", "mode=domain&loadadrbook=true&csv=Evil;E;601;;"},
        {"deleting a shared entry", "usr_adrbook.htm", "adrbookdel=" + shared_id},
        {"deleting 202's entry", "usr_adrbook.htm", "adrbookdel=2"},
        {"ticking both for deletion", "usr_adrbook.htm", "delete_address=true&address_" + shared_id + "=on&address_2=on"},
        {"ticking both for the black list", "usr_adrbook.htm",
         "black_list=true&address_" + shared_id + "=on&address_2=on"},
        {"writing into 202's entry", "usr_adrbook.htm", "addadrbook=true&adrbook=2&number=600&first=Evil"},
    };
    for (const hostile_case& c : cases) {
        answer a = post(user, c.page, c.data);
        EXPECT_EQ(a.status(), "HTTP/1.1 200 Ok") << c.what;
        EXPECT_EQ(shared_rows(1).size(), 2u) << c.what;
        EXPECT_EQ(cell(row(shared), "first"), "Sam") << c.what;
        EXPECT_EQ(cell(row(shared), "type"), "") << c.what;
        EXPECT_EQ(cell(row(2), "first"), "Bea") << c.what;
        EXPECT_EQ(cell(row(2), "type"), "") << c.what;
        EXPECT_EQ(personal_rows(2).size(), 1u) << c.what;
    }
    EXPECT_EQ(personal_rows(1).size(), 0u) << "no refused write became a personal entry";

    // Another domain's entry and 202's entry open empty edit forms; 201's
    // own opens filled.
    post(user, "usr_adrbook.htm", "addadrbook=true&adrbook=&number=700&first=Mine");
    std::string own = cell(find_row("display_number", "700"), "#");
    struct form_case {
        const char* what;
        std::string id;
        const char* number;
    };
    const form_case forms[] = {{"another domain's", "1", ""}, {"202's", "2", ""}, {"its own", own, "700"}};
    for (const form_case& f : forms) {
        std::string body = page(user, "/usr_adrbook_edit.htm?adrbook=" + f.id).body();
        EXPECT_NE(body.find(std::string("name=\"number\" type=\"tel\" value=\"") + f.number + "\""),
                  std::string::npos)
            << f.what << "\n" << body;
        EXPECT_EQ(body.find("Other"), std::string::npos) << f.what;
        EXPECT_EQ(body.find("Bea"), std::string::npos) << f.what;
    }

    // The system administrator in the first domain: another domain's entry
    // fills no form either.
    std::string system = log_in(new_session(), "login_account=admin&login_password=pw&login_type=system&login=1",
                                "reg_index.htm");
    post(system, "dom_index.htm", "gotodomain=1");
    std::string foreign = page(system, "/dom_adrbook_edit.htm?adrbook=1").body();
    EXPECT_NE(foreign.find("name=\"number\" type=\"tel\" value=\"\""), std::string::npos) << foreign;
    EXPECT_EQ(foreign.find("Other"), std::string::npos) << foreign;
    std::string domains_own = page(system, "/dom_adrbook_edit.htm?adrbook=" + shared_id).body();
    EXPECT_NE(domains_own.find("value=\"500\""), std::string::npos) << domains_own;

    // The administrator's white list and deletion reach no other domain.
    post(admin, "dom_adrbook.htm", "white_list=true&address_1=on&address_" + shared_id + "=on");
    EXPECT_EQ(cell(row(1), "type"), "");
    EXPECT_EQ(cell(row(shared), "type"), "white");
    post(admin, "dom_adrbook.htm", "delete_address=true&address_1=on");
    EXPECT_EQ(shared_rows(2).size(), 1u);
    post(admin, "dom_adrbook.htm", "adrbookdel=1");
    EXPECT_EQ(shared_rows(2).size(), 1u);

    // A name with markup shows as text.
    std::string list = page(admin, "/dom_adrbook.htm").body();
    EXPECT_EQ(list.find("<script>alert"), std::string::npos) << list;
    EXPECT_NE(list.find("<td>&#60;script&#62;alert(1)&#60;/script&#62;</td>"), std::string::npos) << list;
}

}  // namespace adrbook_actions_daemon_test
