// The loop blocks of the templates in a started pbx (doc/first.xml adapted),
// through fixture templates in the working directory's html/: 201's missed
// calls (the 25 newest, a caller without display name shown by number, a
// name with markup as text), the keypad search of the address books with
// its limit and the personal entry winning over an equal domain entry, 202
// seeing only its personal book, an unknown loop type, and the portal's
// address-book lists of 202 (links and letter groups).
#include <sys/stat.h>

#include <fstream>
#include <regex>

#include "tests/common/row_files.h"
#include "tests/webadmin/adrbook_daemon_fixture.h"

namespace template_loops_daemon_test {

using adrbook_daemon_test::answer;

struct book_row {
    const char* domain;
    const char* user;
    const char* first;
    const char* name;
    const char* number;
    const char* display;
};

// Rows 1 to 14 of the address book: the first domain's shared book, 201's
// (account 1) and 202's (account 2) personal books.
const book_row book_rows[] = {
    {"1", "", "John", "Adams", "301", "301"},
    {"1", "", "", "kelly", "302", "302"},
    {"1", "", "Lena", "Zorn", "303", "303"},
    {"1", "", "9lives", "", "304", "304"},
    {"1", "", "Mia", "Long", "305", "305"},
    {"1", "", "Jo", "Adams", "", ""},
    {"1", "", "Bob", "Baker", "306", "306"},
    {"1", "1", "John", "Adams", "301", "301-personal"},
    {"1", "1", "Karl", "Klein", "307", "307"},
    {"1", "", "Lars", "Vogel", "308", "308"},
    {"1", "2", "Lou", "Personal", "309", "+49&309"},
    {"1", "2", "Amy", "adams", "310", "310"},
    {"1", "2", "Ben", "Baker", "311", "311"},
    {"1", "2", "Nobody", "", "312", "312"},
};

const char* const templates[][2] = {
    {"loop_missed.htm", "<ul>{loop start missed}<li>{ssi varh name}|{ssi varh number}|{ssi varh time}</li>\n"
                        "{loop end}</ul>"},
    {"loop_book.htm", "<ul>{loop start adrbook 5}<li>{ssi varh name}|{ssi varh number}|{ssi varh display}</li>\n"
                      "{loop end}</ul>"},
    {"loop_all.htm", "<ul>{loop start adrbook}<li>{ssi varh name}|{ssi varh number}|{ssi varh display}</li>\n"
                     "{loop end}</ul>"},
    {"loop_unknown.htm", "before{loop start x 3}<li>{ssi varh name}</li>{loop end}after"},
    {"pac_book.htm", "<table>{ssi pac_adrbook pac_edit.htm}</table>"},
    {"pac_letters.htm", "<div>{ssi pac_adrbook_iphone}</div>"},
};

class template_loops_daemon : public adrbook_daemon_test::adrbook_daemon {
protected:
    void lay_rows()
    {
        for (size_t i = 0; i < sizeof book_rows / sizeof book_rows[0]; i++) {
            const book_row& b = book_rows[i];
            write_row_file(dir, "adrbook", (int)i + 1,
                           {{"domain", b.domain}, {"user", b.user}, {"first", b.first}, {"name", b.name},
                            {"number", b.number}, {"display_number", b.display}});
        }
        // 30 missed calls of 201 (row i from 3000+i at second 1800000000+i),
        // every seventh without display name, row 30 with markup; and one
        // dialled call, which the missed list leaves out.
        for (int i = 1; i <= 30; i++) {
            std::string from = i % 7 == 0 ? "<sip:" + std::to_string(3000 + i) + "@localhost>"
                             : i == 30   ? "\"<b>Bold</b>\" <sip:3030@localhost>"
                                         : "\"Caller " + std::to_string(i) + "\" <sip:" + std::to_string(3000 + i) +
                                               "@localhost>";
            write_row_file(dir, "cdre", i,
                           {{"u", "1"}, {"ct", "m"}, {"f", from}, {"s", std::to_string(1800000000 + i) + ".000"}});
        }
        write_row_file(dir, "cdre", 31,
                       {{"u", "1"}, {"ct", "d"}, {"f", "\"Dialled\" <sip:4000@localhost>"}, {"s", "1800000100.000"}});
        std::string html = dir + "/html";
        mkdir(html.c_str(), 0700);
        for (const auto& t : templates)
            std::ofstream(html + "/" + t[0], std::ios::binary) << t[1];
    }

    // The lines of the page's list items.
    static std::vector<std::string> items(const std::string& body)
    {
        std::vector<std::string> out;
        std::regex item("<li>(.*?)</li>");
        for (std::sregex_iterator it(body.begin(), body.end(), item), end; it != end; ++it)
            out.push_back((*it)[1].str());
        return out;
    }
};

TEST_F(template_loops_daemon, call_lists_keypad_search_and_portal_books)
{
    start_book(14, [&] { lay_rows(); }, "<Column name=\"adrbook_pref\">personal</Column>"
                                        "<Column name=\"include_local\">false</Column>");
    std::string user = this->user("201");

    // The 25 newest missed calls, newest first.
    std::vector<std::string> missed = items(page(user, "/loop_missed.htm").body());
    ASSERT_EQ(missed.size(), 25u) << log_text();
    std::regex time_text("\\d+[/.]\\d+ \\d+:\\d\\d[AP]?");
    for (size_t k = 0; k < missed.size(); k++) {
        int i = 30 - (int)k;
        std::string number = std::to_string(3000 + i);
        std::string name = i % 7 == 0 ? number : i == 30 ? "&#60;b&#62;Bold&#60;/b&#62;" : "Caller " + std::to_string(i);
        std::string item = missed[k];
        EXPECT_EQ(item.substr(0, item.rfind('|')), name + "|" + number) << k;
        EXPECT_TRUE(std::regex_match(item.substr(item.rfind('|') + 1), time_text)) << item;
    }

    // The rows' "name" leaves the login's own account in place: 201 still
    // opens its own entry (the copy of a personal entry's id checks it).
    std::string own = page(user, "/usr_adrbook_edit.htm?adrbook=8").body();
    EXPECT_NE(own.find("value=\"301-personal\""), std::string::npos) << own;

    // The digit 5: J, K or L in either case, not a digit; five at most; the
    // personal John Adams in place of the domain's.
    struct search_case {
        const char* session;
        const char* page;
        const char* match;
        std::vector<std::string> shown;
    };
    std::string user202 = this->user("202");
    const search_case searches[] = {
        {"201", "loop_book.htm", "5",
         {"John Adams|301|301-personal", "Karl Klein|307|307", "Mia Long|305|305", "Lars Vogel|308|308",
          "Lena Zorn|303|303"}},
        {"201", "loop_book.htm", "566", {"Mia Long|305|305"}},
        {"201", "loop_book.htm", "7", {}},
        // 202 searches only its personal book.
        {"202", "loop_all.htm", "",
         {"Nobody|312|312", "Ben Baker|311|311", "Lou Personal|309|+49&#38;309", "Amy adams|310|310"}},
    };
    for (const search_case& s : searches) {
        std::string session = std::string(s.session) == "201" ? user : user202;
        std::string body = page(session, std::string("/") + s.page + "?match=" + s.match).body();
        EXPECT_EQ(items(body), s.shown) << s.session << " " << s.match << "\n" << body;
    }
    // Without digits 201 sees every entry with a name and a number and the
    // domain's extensions with a name: 10.
    std::vector<std::string> all = items(page(user, "/loop_all.htm?match=").body());
    EXPECT_EQ(all.size(), 10u);
    EXPECT_NE(std::find(all.begin(), all.end(), "Back Office|202|202"), all.end());

    // An unknown type: nothing of the block, the page around it.
    answer unknown = page(user, "/loop_unknown.htm");
    EXPECT_EQ(unknown.body(), "beforeafter");
    EXPECT_TRUE(wait_log("Unknown loop type x", 5)) << log_text();

    // The portal's lists of 202's book: relative call links encoded, edit
    // and delete links; letter groups with "Unknown".
    std::string book = page(user202, "/pac_book.htm").body();
    EXPECT_NE(book.find("<tr><td><a href=\"pac_remote_call.htm?dest=309\">+49&#38;309</a></td><td>Lou</td>"
                        "<td>Personal</td><td align=center><a href=\"pac_edit.htm?adrbook=11\">"),
              std::string::npos)
        << book;
    EXPECT_NE(book.find("<a href=\"pac_book.htm?adrbookdel=11\" onclick=\"return confirm_delete();\">"),
              std::string::npos)
        << book;
    EXPECT_EQ(page(user202, "/pac_letters.htm").body(),
              "<div><div class=\"letter_grouping\">A</div><div class=\"entry\" onClick=\"load_page(this, 12);\">Amy "
              "<b>Adams</b></div><div class=\"letter_grouping\">B</div><div class=\"entry\" onClick=\"load_page(this, "
              "13);\">Ben <b>Baker</b></div><div class=\"letter_grouping\">P</div><div class=\"entry\" "
              "onClick=\"load_page(this, 11);\">Lou <b>Personal</b></div><div class=\"letter_grouping\">U</div><div "
              "class=\"entry\" onClick=\"load_page(this, 14);\">Nobody <b>Unknown</b></div></div>");
}

}  // namespace template_loops_daemon_test
