// The dial-plan pages of a started pbx, driven with curl: the editor's row
// order and trunk choices, saving its rows (new, changed, cleared, check
// boxes), the CSV export and its import back, the list and link list, and
// the hostile cases: names, another domain's plans, entries and trunks,
// a user's save, markup in a pattern.
#include <regex>

#include "tests/common/text.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace dial_plan_pages_daemon_test {

using login_daemon_test::answer;

// Text of the extra option that keeps an entry's present trunk selectable in its own row when the
// editor does not offer that trunk otherwise.
const std::string other_label = "Other (not available)";

// Requests go out through follow and post with one of three sessions, and results are read from
// two sides: cell, row_exists and entries_of look at the row files, while shown_rows,
// trunk_options and exported_csv take the page apart. A refused request is thus checked by what
// was stored, not just by what the page says.
class dial_plan_pages_daemon : public login_daemon_test::login_daemon {
protected:
    // Session ids, filled by start_and_log_in and handed to follow and post to choose who is
    // asking. The domain administrator and the user both belong to a.test.
    std::string system_admin;
    std::string domain_admin;
    std::string user;

    // Trunks: 1 provider, 2 off (disabled), 3 inward (inbound only), 8
    // shared of a.test; of b.test 4 shared (global), 5 foreign (global
    // "false"), 6 alien (global empty), 7 provider and 9 wide (global). Plans: 1 Zeta, 2
    // Alpha and 4 Gone (its entry's trunk 98 is gone) of a.test, 3 Other of b.test.
    void write_plans()
    {
        // The names provider and shared each exist in both domains (1 and 7, 8 and 4), so an
        // import by name has to choose between an own trunk and a global one. The name wide exists
        // in b.test only.
        struct trunk_row {
            int id;
            const char* name;
            const char* domain;
            const char* dis;
            const char* dir;
            const char* global;
        } trunk_rows[] = {
            {1, "provider", "1", "false", "", ""}, {2, "off", "1", "true", "", ""},
            {3, "inward", "1", "false", "i", ""},  {4, "shared", "2", "false", "", "true"},
            {5, "foreign", "2", "false", "", "false"}, {6, "alien", "2", "false", "", ""},
            {7, "provider", "2", "false", "", "true"}, {8, "shared", "1", "false", "", ""},
            {9, "wide", "2", "false", "", "true"},
        };
        for (const trunk_row& t : trunk_rows)
            write_row_file(dir, "trunks", t.id,
                           {{"name", t.name}, {"type", "gateway"}, {"domain", t.domain}, {"dis", t.dis},
                            {"dir", t.dir}, {"global", t.global}});
        write_row_file(dir, "dial_plan", 1, {{"name", "Zeta"}, {"domain", "1"}});
        write_row_file(dir, "dial_plan", 2, {{"name", "Alpha"}, {"domain", "1"}});
        write_row_file(dir, "dial_plan", 3, {{"name", "Other"}, {"domain", "2"}});
        write_row_file(dir, "dial_plan", 4, {{"name", "Gone"}, {"domain", "1"}});
        // Row order and preference order differ on purpose in plan 1: rows 11 to 14 have the
        // preferences 200, 10, 0 and 10, with one tie. Entries 13 and 14 use the disabled and the
        // inbound trunk, which the editor does not offer to new entries.
        struct entry_row {
            int row;
            const char* plan;
            const char* preference;
            const char* trunk;
            const char* pattern;
        } entries[] = {
            {11, "1", "200", "1", "2*"}, {12, "1", "10", "1", "1*"}, {13, "1", "0", "2", "0*"},
            {14, "1", "10", "3", "3*"},  {31, "3", "5", "4", "5*"}, {41, "4", "50", "98", "9*"},
        };
        for (const entry_row& e : entries)
            write_row_file(dir, "dial_plan_entry", e.row,
                           {{"id", e.plan}, {"preference", e.preference}, {"trunk", e.trunk},
                            {"pattern", e.pattern}});
    }

    void start_and_log_in(const std::string& extra = "")
    {
        // The rows and the extra page are written before start_web, so the pbx finds them when it
        // starts. The logins need the running server and come last.
        write_plans();
        command_output("mkdir -p '" + dir + "/html'");
        write_text_file(dir + "/html/links.htm", "{ssi dial_plan_link_list [$1=$2]}");
        start_web(extra);
        system_admin = log_in(new_session(), "login_account=admin&login_password=pw&login_type=system&login=1",
                              "reg_index.htm");
        domain_admin = log_in(new_session(), "login_account=100@a.test&login_password=pw100&login_type=auto&login=1",
                              "dom_index.htm");
        user = log_in(new_session(), "login_account=201@a.test&login_password=pw201&login_type=auto&login=1",
                      "usr_index.htm");
    }

    // A link followed in the browser: a GET with the page as its referrer.
    answer follow(const std::string& session, const std::string& path_and_query)
    {
        // The same Referer goes with each path, as its host is what matters: it is the pbx's own,
        // so the request looks like a click inside the portal.
        return get(path_and_query, session, "-H 'Referer: " + url("/dom_dialplans.htm") + "'");
    }

    // A form post of the fields (url-encoded by curl, one --data-urlencode each).
    answer post(const std::string& session, const std::vector<std::string>& fields,
                const std::string& page = "/dom_dialplan_edit.htm")
    {
        // For name=text, curl encodes only what follows the first equals sign, so field names
        // arrive as written while semicolons, line breaks and markup in the value survive the
        // transport.
        std::string args = "-H 'Cookie: session=" + session + "'";
        for (const std::string& f : fields)
            args += " --data-urlencode " + shell_quote(f);
        return curl(args + " '" + url(page) + "'");
    }

    static std::string shell_quote(const std::string& text)
    {
        // Inside single quotes the shell leaves all characters alone but the quote itself, so that
        // one closes the string, adds an escaped quote and opens it again: a'b becomes 'a'\''b'.
        std::string out = "'";
        for (char c : text)
            out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return out + "'";
    }

    // The cell of a row file, its XML entities decoded; "" when absent.
    std::string cell(const std::string& table, int row, const std::string& column)
    {
        std::string text = slurp_file(dir + "/" + table + "/" + std::to_string(row) + ".xml");
        std::smatch m;
        if (!std::regex_search(text, m, std::regex("<" + column + ">([^<]*)</" + column + ">")))
            return "";
        std::string value = m[1].str(), out;
        const std::pair<const char*, char> entities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'},
                                                         {"&apos;", '\''}, {"&amp;", '&'}};
        // One pass from left to right, with i moved behind each decoded entity, so nothing is
        // decoded twice: &amp;lt; gives the text &lt; and not a bare <.
        for (size_t i = 0; i < value.size();) {
            bool done = false;
            for (const auto& e : entities)
                if (value.compare(i, strlen(e.first), e.first) == 0) {
                    out += e.second;
                    i += strlen(e.first);
                    done = true;
                    break;
                }
            // Decimal references: for &#34; the digits between &# and the semicolon give 34, a
            // double quote. Without a semicolon the characters are copied as they are.
            if (!done && value.compare(i, 2, "&#") == 0 && value.find(';', i) != std::string::npos) {
                size_t end = value.find(';', i);
                out += (char)atoi(value.substr(i + 2, end - i - 2).c_str());
                i = end + 1;
                done = true;
            }
            if (!done)
                out += value[i++];
        }
        return out;
    }
    bool row_exists(const std::string& table, int row)
    {
        // Each row is a file named by its number, so a deleted row shows as a missing file.
        return file_exists(dir + "/" + table + "/" + std::to_string(row) + ".xml");
    }
    static bool file_exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

    // The entries of a plan as "preference|trunk|cmc|pattern|replacement"
    // lines in row order.
    std::string entries_of(const std::string& plan)
    {
        std::string out;
        // Sorted by number, because plain ls sorts by text and would put 100.xml before 11.xml.
        std::string rows = command_output("cd '" + dir + "/dial_plan_entry' && ls | sort -n");
        size_t at = 0;
        while (at < rows.size()) {
            size_t end = rows.find('\n', at);
            std::string name = rows.substr(at, end - at);
            // A last line without a line break leaves end at npos; substr then takes the rest, and
            // setting at to the size ends the loop.
            at = end == std::string::npos ? rows.size() : end + 1;
            int row = atoi(name.c_str());
            // File names that do not begin with a number read as 0 and are skipped, as are the
            // entries of other plans.
            if (row == 0 || cell("dial_plan_entry", row, "id") != plan)
                continue;
            out += cell("dial_plan_entry", row, "preference") + "|" + cell("dial_plan_entry", row, "trunk") + "|" +
                   cell("dial_plan_entry", row, "cmc") + "|" + cell("dial_plan_entry", row, "pattern") + "|" +
                   cell("dial_plan_entry", row, "replacement") + "\n";
        }
        return out;
    }

    // The editor's rows: the row ids (dpz values) in the order shown.
    static std::string shown_rows(const std::string& page)
    {
        std::string out;
        // Matches come in page order, which is the order shown: name="dpz2" value="12" adds 12,
        // and the row for a new entry adds 0. The regex is a named object because the iterator
        // keeps a pointer to it.
        std::regex hidden("name=\"dpz\\d+\" value=\"(\\d+)\"");
        for (auto it = std::sregex_iterator(page.begin(), page.end(), hidden); it != std::sregex_iterator(); ++it)
            out += (out.empty() ? "" : " ") + (*it)[1].str();
        return out;
    }
    // The options of the trunk select of row n: "value=text" with "*" after
    // the selected one.
    static std::string trunk_options(const std::string& page, int n)
    {
        // The closing quote belongs to the search text, so that dpb1 does not find dpb10.
        std::string name = "name=\"dpb" + std::to_string(n) + "\"";
        size_t from = page.find(name);
        if (from == std::string::npos)
            return "none";
        // Cut at the end of this select, or the options of the rows below would be counted in.
        std::string select = page.substr(from, page.find("</select>", from) - from);
        std::string out;
        std::regex option("<option value=\"([^\"]*)\"( selected=\"selected\")?>([^<]*)</option>");
        for (auto it = std::sregex_iterator(select.begin(), select.end(), option); it != std::sregex_iterator();
             ++it)
            out += (out.empty() ? "" : " ") + (*it)[1].str() + "=" + (*it)[3].str() +
                   ((*it)[2].matched ? "*" : "");
        return out;
    }
    // The CSV text of the editor page, taken out of its script string.
    static std::string exported_csv(const std::string& page)
    {
        std::string marker = "var dialplan_csv = '";
        size_t from = page.find(marker);
        if (from == std::string::npos)
            return "none";
        std::string out;
        // Ends at the first quote without a backslash before it; an escaped quote is consumed
        // below together with its backslash and does not end the text.
        for (size_t i = from + marker.size(); i < page.size() && page[i] != '\''; i++) {
            if (page[i] != '\\') {
                out += page[i];
                continue;
            }
            // Undoes the script escapes: \n is a line break, \x3c is the character 0x3c, a
            // less-than sign, and any other escaped character stands for itself. After \x the
            // index skips the two digits.
            char next = page[++i];
            if (next == 'n')
                out += '\n';
            else if (next == 'x') {
                out += (char)strtol(page.substr(i + 1, 2).c_str(), nullptr, 16);
                i += 2;
            } else
                out += next;
        }
        return out;
    }
};

// Looks at the editor before a save, then saves one form that mixes kept, changed, cleared, new
// and foreign rows, then tries single new rows with different trunks. The later steps build on the
// entries the first save left in plan 1.
TEST_F(dial_plan_pages_daemon, the_editor_orders_rows_offers_trunks_and_saves_them)
{
    start_and_log_in();
    std::string page = follow(domain_admin, "/dom_dialplan_edit.htm?dialplan=1").body();
    // Row numbers follow row ids: 11 is 1, 12 is 2, 13 is 3, 14 is 4.
    EXPECT_EQ(shown_rows(page), "13 0 12 14 11")
        << "preference 0 above the new row, 10 and 10 in row order, then 200\n" << page;
    EXPECT_NE(page.find("name=\"dpa0\" value=\"100\""), std::string::npos) << "the new row offers 100";
    // These three targets are no trunk rows; they follow the trunks in each select, and an entry's
    // unavailable trunk comes after them.
    const std::string marks = "-=Blocked +=Account of the domain *=Account of any domain";
    struct option_case {
        int row;
        std::string options;
        const char* why;
    } options[] = {
        {1, "1=provider* 4=shared 7=provider 8=shared 9=wide " + marks,
         "own and global trunks; not the disabled, inbound or another domain's private ones"},
        {3, "1=provider 4=shared 7=provider 8=shared 9=wide " + marks + " 2=" + other_label + "*",
         "an entry routing to the disabled trunk keeps it as the other value"},
        {4, "1=provider 4=shared 7=provider 8=shared 9=wide " + marks + " 3=" + other_label + "*", "nor the inbound one"},
        {0, "1=provider 4=shared 7=provider 8=shared 9=wide " + marks + " =*",
         "the new row has no trunk: saved as it is, it adds nothing"},
    };
    // The case's row is the number in the field names, not the row id: 3 is entry 13 and 4 is
    // entry 14.
    for (const option_case& c : options)
        EXPECT_EQ(trunk_options(page, c.row), c.options) << c.why;

    // Row 1 (entry 11) cleared, 2 (12) ticks its PIN box, 4 (14) ticks both,
    // 3 (13) unchanged with its disabled trunk, a new entry; entry 31 of
    // b.test smuggled in as row 5.
    answer saved = post(domain_admin,
                        {"savedial=1", "dialplan=1", "name=Zeta", "dpz0=0", "dpa0=50", "dpb0=1", "dpc0=7*",
                         "dpd0=", "dpz1=11", "dpa1=200", "dpb1=1", "dpc1=", "dpd1=", "dpz2=12", "dpa2=10", "dpb2=1",
                         "dpc2=1*", "dpd2=", "dpf2=on", "dpz3=13", "dpa3=0", "dpb3=2", "dpc3=0*", "dpd3=",
                         "dpz4=14", "dpa4=10", "dpb4=1", "dpc4=3*", "dpd4=x", "dpe4=on", "dpf4=on", "dpz5=31",
                         "dpa5=1", "dpb5=4", "dpc5=stolen", "dpd5="});
    // The answer is 200 although row 5 was turned down; that refusal shows in the log, and the
    // rest of the form is saved all the same.
    EXPECT_EQ(saved.status(), "HTTP/1.1 200 Ok");
    EXPECT_TRUE(wait_log("Received inconsistent input for dial plan, not writing it", 10)) << log_text();
    EXPECT_FALSE(row_exists("dial_plan_entry", 11)) << "a cleared pattern deletes the entry";
    // A browser sends a check box only when it is ticked. Row 2 sent dpf alone, which stores p;
    // row 4 sent dpe and dpf, where c wins.
    EXPECT_EQ(cell("dial_plan_entry", 12, "cmc"), "p");
    EXPECT_EQ(cell("dial_plan_entry", 14, "cmc"), "c") << "both boxes store c";
    EXPECT_EQ(cell("dial_plan_entry", 14, "trunk"), "1");
    EXPECT_EQ(cell("dial_plan_entry", 14, "replacement"), "x");
    EXPECT_EQ(cell("dial_plan_entry", 13, "trunk"), "2") << "the kept value of a disabled trunk saves";
    EXPECT_EQ(cell("dial_plan_entry", 31, "pattern"), "5*") << "another plan's entry stays";
    EXPECT_EQ(cell("dial_plan_entry", 31, "id"), "3");
    // In row order: 12, 13, 14 and then the new entry, whose row number is higher. Entry 11 is
    // gone, and 14 has moved from trunk 3 to trunk 1.
    EXPECT_EQ(entries_of("1"), "10|1|p|1*|\n0|2||0*|\n10|1|c|3*|x\n50|1||7*|\n");

    // Trunks a new row may not name: another domain's private ones, one
    // that does not exist; a global one of another domain may.
    struct trunk_case {
        const char* trunk;
        bool stored;
    } trunk_cases[] = {{"5", false}, {"6", false}, {"99", false}, {"<b>", false}, {"4", true}, {"-", true}};
    for (const trunk_case& c : trunk_cases) {
        // Read again in each round, since the accepted trunks add a line that the next round
        // starts from.
        std::string before = entries_of("1");
        post(domain_admin, {"savedial=1", "dialplan=1", "dpz0=0", "dpa0=60", std::string("dpb0=") + c.trunk,
                            "dpc0=8*"});
        std::string after = entries_of("1");
        // A new entry gets a higher row number than those before it, so its line comes last: trunk
        // 4 appends 60|4||8*|.
        if (c.stored)
            EXPECT_EQ(after, before + "60|" + c.trunk + "||8*|\n") << c.trunk;
        else
            EXPECT_EQ(after, before) << c.trunk;
    }
}

// Imports text into the empty plan 2, adds one entry through the form, exports the mixture and
// imports that again. The export has to be text that the import reads back to the same entries.
TEST_F(dial_plan_pages_daemon, the_csv_text_exports_in_preference_order_and_reads_back)
{
    start_and_log_in();
    // The session remembers the plan, so the editor asked for without a query further down still
    // shows plan 2.
    follow(domain_admin, "/dom_dialplan_edit.htm?dialplan=2");
    // The fields are preference, trunk name, cmc, pattern and replacement. Quotes protect a
    // semicolon, and a doubled quote inside them stands for one. The first four lines are to be
    // stored, the other six each lack something needed or name a trunk that a.test may not use.
    std::string csv = "100;provider;;1*;\n"
                      "20;shared;p;\"a;b\";x\n"
                      "30;wide;;3*;\n"
                      "3;-;c;\"q\"\"x\";\n"
                      "4;foreign;;4*;\n"
                      "5;alien;;5*;\n"
                      "6;nosuch;;6*;\n"
                      "7;;;7*;\n"
                      ";provider;;8*;\n"
                      "9;provider;;;\n";
    post(domain_admin, {"savedial=1", "dialplan=2", "csv=" + csv});
    // Names have become trunk numbers, and the rows follow the order of the text, not the
    // preference.
    EXPECT_EQ(entries_of("2"), "100|1||1*|\n20|8|p|a;b|x\n30|9||3*|\n3|-|c|q\"x|\n")
        << "provider and shared are a.test's own trunks 1 and 8, not b.test's global 7 and 4; b.test's global wide "
           "may serve; private trunks of b.test, unknown names "
           "and lines without trunk, preference or pattern are dropped";
    // Goes in last with a preference in the middle, so an export in row order would put it at the
    // end instead of before 100.
    post(domain_admin, {"savedial=1", "dialplan=2", "dpz0=0", "dpa0=50", "dpb0=1", "dpc0=9*"});
    std::string page = follow(domain_admin, "/dom_dialplan_edit.htm").body();
    std::string exported = exported_csv(page);
    // Ordered by number: as text, 100 would come before 20. The trunk numbers are names again, and
    // the fields holding a semicolon or a quote are quoted again.
    EXPECT_EQ(exported, "3;-;c;\"q\"\"x\";\n20;shared;p;\"a;b\";x\n30;wide;;3*;\n50;provider;;9*;\n"
                        "100;provider;;1*;\n") << page;

    std::string before = entries_of("2");
    post(domain_admin, {"savedial=1", "dialplan=2", "csv=" + exported});
    std::string after = entries_of("2");
    // Row order changes with the new rows; the entries are the same.
    auto sorted = [](const std::string& lines) {
        // Splits at line breaks and relies on each line ending in one, as entries_of writes them:
        // end + 1 then reaches the size after the last line and the loop stops.
        std::vector<std::string> v;
        size_t at = 0;
        while (at < lines.size()) {
            size_t end = lines.find('\n', at);
            v.push_back(lines.substr(at, end - at));
            at = end + 1;
        }
        std::sort(v.begin(), v.end());
        return v;
    };
    // Equal lists also show that an import replaces the plan's entries; if it added to them, each
    // line would be there twice.
    EXPECT_EQ(sorted(after), sorted(before));
}

// The entry of plan 4 stores trunk 98, for which there is no row and so no name to export. The
// line is still written, with the other fields intact.
TEST_F(dial_plan_pages_daemon, a_deleted_trunk_exports_an_empty_field)
{
    start_and_log_in();
    EXPECT_EQ(exported_csv(follow(domain_admin, "/dom_dialplan_edit.htm?dialplan=4").body()), "50;;;9*;\n");
}

// One session of steps that build on each other: the list is read before plans are added, the
// refusals are tried while plan 1 still has its four entries, and only then is plan 1 taken apart.
// The markup cases use plan 2, which has no entries until then.
TEST_F(dial_plan_pages_daemon, lists_and_hostile_requests)
{
    start_and_log_in();
    std::string list = follow(domain_admin, "/dom_dialplans.htm").body();
    size_t alpha = list.find("<td>Alpha</td>"), zeta = list.find("<td>Zeta</td>");
    EXPECT_NE(alpha, std::string::npos) << list;
    EXPECT_LT(alpha, zeta) << "sorted by name";
    // Has to come before the additions below, which give a.test a plan of its own called Other.
    EXPECT_EQ(list.find("Other"), std::string::npos) << "another domain's plan";
    EXPECT_NE(list.find("href=\"dom_dialplan_edit.htm?dialplan=2\""), std::string::npos);
    EXPECT_NE(list.find("href=\"dom_dialplans.htm?dialplandel=2\""), std::string::npos);
    EXPECT_EQ(follow(domain_admin, "/links.htm").body(), "[2:Alpha][4:Gone][1:Zeta]");

    struct add_case {
        const char* name;
        const char* message;   // element id of the page's message
        bool stored;
    } adds[] = {
        {"a/b", "msg_dom_name", false},
        {"", "msg_dom_name", false},
        {"Alpha", "msg_dom_exists", false},
        {"Other", nullptr, true},   // b.test's name is free in a.test
        {" main ", nullptr, true},
    };
    for (const add_case& c : adds) {
        // Counting the files before and after shows whether a plan was added without knowing its
        // row number.
        std::string before = command_output("ls '" + dir + "/dial_plan' | wc -l");
        std::string page = post(domain_admin, {"adddialplan=1", std::string("name=") + c.name}, "/dom_dialplans.htm")
                               .body();
        std::string after = command_output("ls '" + dir + "/dial_plan' | wc -l");
        EXPECT_EQ(after != before, c.stored) << c.name;
        // A case without a message expects a page with no error element at all.
        if (c.message != nullptr)
            EXPECT_NE(page.find(std::string("id=\"") + c.message + "\""), std::string::npos) << c.name << page;
        else
            EXPECT_EQ(page.find("class=\"error\""), std::string::npos) << c.name;
    }
    EXPECT_NE(command_output("grep -l '<name>main</name>' '" + dir + "'/dial_plan/*.xml"), "") << "name trimmed";

    // b.test's plan 3 and its entry 31, from a.test's administrator.
    follow(domain_admin, "/dom_dialplan_edit.htm?dialplan=1");
    // A refused choice must leave the session's plan alone: plan 1, chosen just before, is what
    // the editor goes on showing.
    follow(domain_admin, "/dom_dialplan_edit.htm?dialplanedit=3");
    EXPECT_EQ(shown_rows(follow(domain_admin, "/dom_dialplan_edit.htm").body()), "13 0 12 14 11")
        << "the editor still shows plan 1";
    follow(domain_admin, "/dom_dialplans.htm?dialplandel=3");
    // Both are checked, because deleting a plan takes its entries along, and a refusal halfway
    // would leave the plan without them.
    EXPECT_TRUE(row_exists("dial_plan", 3));
    EXPECT_TRUE(row_exists("dial_plan_entry", 31));
    follow(domain_admin, "/dom_dialplan_edit.htm?dialentrydel=31");
    EXPECT_TRUE(wait_log("Wrong domain: Trying to delete the dialplan entry", 10));
    EXPECT_TRUE(row_exists("dial_plan_entry", 31));
    // Tries the name and the entries in one request; neither may change, which the two checks on
    // plan 3 cover.
    post(domain_admin, {"savedial=1", "dialplan=3", "name=Taken", "csv=1;shared;;1*;"});
    EXPECT_TRUE(wait_log("Could not save dial plan because it affects another domain", 10));
    EXPECT_EQ(cell("dial_plan", 3, "name"), "Other");
    EXPECT_EQ(entries_of("3"), "5|4||5*|\n");
    // The system administrator shows plan 3 while a.test is the current
    // domain: saving names plan 1 in the form, but writes the session's 3.
    follow(system_admin, "/dom_index.htm?gotodomain=1");
    follow(system_admin, "/dom_dialplan_edit.htm?dialplanedit=3");
    // The row for a new entry stands above entry 31, whose preference is 5; only preference 0 goes
    // above it.
    EXPECT_EQ(shown_rows(follow(system_admin, "/dom_dialplan_edit.htm").body()), "0 31");
    // The same message is already in the log from the domain administrator's attempt, so the lines
    // are counted first and one more is waited for.
    int refusals = 0;
    {
        std::string log = log_text();
        for (size_t at = 0; (at = log.find("affects another domain", at)) != std::string::npos; at++)
            refusals++;
    }
    // (A multipart form: its fields do not choose the session's plan, as
    // a url-encoded one's do.)
    curl("-H 'Cookie: session=" + system_admin + "' --form-string savedial=1 --form-string dialplan=1 "
         "--form-string 'csv=1;shared;;1*;' '" + url("/dom_dialplan_edit.htm") + "'");
    EXPECT_TRUE(wait_log_count("Could not save dial plan because it affects another domain", refusals + 1, 10));
    // Neither the session's plan 3 nor plan 1 named in the form has changed, so the refusal covers
    // the whole request.
    EXPECT_EQ(entries_of("3"), "5|4||5*|\n");
    EXPECT_EQ(entries_of("1"), "200|1||2*|\n10|1||1*|\n0|2||0*|\n10|3||3*|\n");
    // A user saves nothing.
    post(user, {"savedial=1", "dialplan=1", "csv=1;provider;;1*;"});
    EXPECT_EQ(entries_of("1"), "200|1||2*|\n10|1||1*|\n0|2||0*|\n10|3||3*|\n");
    // The administrator's own entry goes, a plan goes with its entries.
    follow(domain_admin, "/dom_dialplan_edit.htm?dialentrydel=14");
    EXPECT_FALSE(row_exists("dial_plan_entry", 14));
    follow(domain_admin, "/dom_dialplans.htm?dialplandel=1");
    EXPECT_FALSE(row_exists("dial_plan", 1));
    // entries_of reads the files of the entry table, so an empty result means that the entries
    // went with the plan and were not left behind without one.
    EXPECT_EQ(entries_of("1"), "");

    // Markup in a pattern is text in the editor and in the export.
    follow(domain_admin, "/dom_dialplan_edit.htm?dialplan=2");
    // The quote and the > would close the value attribute of the pattern's input field, and what
    // follows would become an element of the page.
    std::string hostile = "\"><script>alert(1)</script>";
    post(domain_admin, {"savedial=1", "dialplan=2", "dpz0=0", "dpa0=1", "dpb0=1", "dpc0=" + hostile});
    // cell decodes the entities of the row file, so this compares the pattern itself and not its
    // stored spelling.
    EXPECT_EQ(entries_of("2"), "1|1||" + hostile + "|\n");
    std::string page = follow(domain_admin, "/dom_dialplan_edit.htm").body();
    // Covers the script string with the export too: the raw tag may not appear there either, and
    // exported_csv turns the escapes back for the next check.
    EXPECT_EQ(page.find("<script>alert(1)"), std::string::npos) << page;
    // The pattern contains a quote, so the field is put in quotes and that quote is doubled, which
    // makes three in a row at its start.
    EXPECT_EQ(exported_csv(page), "1;provider;;\"\"\"><script>alert(1)</script>\";\n");
    // Saved back unchanged from the form, the pattern survives.
    std::regex row_of_pattern("name=\"dpz(\\d+)\" value=\"(\\d+)\"");
    std::smatch m;
    // The search starts behind the new row's field, so the first match is the stored entry, shown
    // below it with preference 1. The text is kept in a variable because the match points into it.
    std::string rest = page.substr(page.find("name=\"dpz0\"") + 10);
    ASSERT_TRUE(std::regex_search(rest, m, row_of_pattern)) << page;
    // Sent with the entry's own row id and not 0, so the save updates it: one line remains
    // afterwards, not two.
    post(domain_admin, {"savedial=1", "dialplan=2", "dpz" + m[1].str() + "=" + m[2].str(), "dpa" + m[1].str() + "=1",
                        "dpb" + m[1].str() + "=1", "dpc" + m[1].str() + "=" + hostile});
    EXPECT_EQ(entries_of("2"), "1|1||" + hostile + "|\n");
}

// The same form is sent by both administrators, so the setting is the reason the first adds
// nothing: the system administrator's request, made with a.test as the current domain, does add
// the plan.
TEST_F(dial_plan_pages_daemon, without_dp_dom_admin_the_domain_administrator_adds_nothing)
{
    start_and_log_in("<dp_dom_admin>false</dp_dom_admin>");
    // The list of file names is compared, which shows an added or a removed plan.
    std::string before = command_output("ls '" + dir + "/dial_plan'");
    post(domain_admin, {"adddialplan=1", "name=main"}, "/dom_dialplans.htm");
    EXPECT_EQ(command_output("ls '" + dir + "/dial_plan'"), before);
    // Chooses the domain first, so that the system administrator's new plan has one to belong to.
    post(system_admin, {"gotodomain=1"}, "/dom_index.htm");
    post(system_admin, {"adddialplan=1", "name=main"}, "/dom_dialplans.htm");
    EXPECT_NE(command_output("ls '" + dir + "/dial_plan'"), before);
}

}  // namespace dial_plan_pages_daemon_test
