// The features configuration made through the administration pages in one
// headless Chromium (tests/common/browser_scenario.h) on a daemon started as
// scripts/run starts it, compared table by table with what doc/features.xml
// writes through --default on a second, empty directory. Runs as the ctest
// fixture whole_configuration_setup, which leaves the directory for the
// whole_features_* entries (the features programs started on a copy of it);
// without PBX_WHOLE_CONFIGURATION=setup in the environment it is skipped, so
// the set-up runs once per ctest run.
#include <map>
#include <regex>
#include <set>

#include "tests/common/browser_scenario.h"
#include "tests/common/features_scenario.h"

namespace whole_configuration_daemon_test {

typedef std::map<std::string, std::string> cells;

// The cells of a dumped row ("<table> <id> <column>=<cell> ... "); a cell
// may hold blanks, a column name is a word followed by '='.
cells row_cells_of(const std::string& line)
{
    cells out;
    std::regex column(" ([a-z_0-9]+)=");
    std::vector<std::pair<std::string, size_t>> starts;   // column, where its cell begins
    std::vector<size_t> ends;
    size_t first = line.find(' ', line.find(' ') + 1);     // after "<table> <id>"
    std::string rest = line.substr(first);
    for (auto it = std::sregex_iterator(rest.begin(), rest.end(), column); it != std::sregex_iterator(); ++it) {
        ends.push_back((size_t)it->position(0));
        starts.push_back({(*it)[1].str(), (size_t)(it->position(0) + it->length(0))});
    }
    ends.push_back(rest.size());
    for (size_t i = 0; i < starts.size(); i++) {
        size_t end = ends[i + 1];
        while (end > starts[i].second && rest[end - 1] == ' ')
            end--;
        out[starts[i].first] = rest.substr(starts[i].second, end - starts[i].second);
    }
    return out;
}

// The tables the configuration fills.
const char* const compared_tables[] = {"domains",  "domain_alias", "users",      "user_alias", "extensions",
                                       "conferences", "hunts",     "hoots",      "acds",       "orbits",
                                       "srvflags", "attendants",   "ivrnodes",   "trunks",     "dial_plan",
                                       "dial_plan_entry"};

// Cells that number rows, which the pages choose themselves: the document
// gives an account's users row, alias row and details row one number, the
// pages number each table's rows from 1.
const std::map<std::string, std::set<std::string>> row_number_columns = {
    {"users", {"alias", "id"}},
    // The domain's provisioning password and PIN: random where the document
    // leaves them to the start's repair, the settings' defaults where the
    // domain settings page saves them.
    {"domains", {"prov_pass", "prov_pin"}}};

// The rows the scenario adds to the document's, extension 205's, and a cell
// each holds.
const std::map<std::string, std::string> added_rows = {
    {"users", "type=extensions"}, {"user_alias", "name=205"}, {"extensions", "password=Change-Me-205"}};

// The page's cell as the document would write it: the domain is named
// "example.test" where the document names it "pbx.example.org".
std::string as_document_writes(std::string cell)
{
    for (size_t at = cell.find("example.test"); at != std::string::npos; at = cell.find("example.test", at))
        cell.replace(at, 12, "pbx.example.org");
    return cell;
}

// Whether the page's row holds every cell the document's row sets (an
// unticked box writes nothing where the document writes "false").
bool holds(const std::string& table, const cells& document, const cells& page, std::string& out_first_difference)
{
    auto skipped = row_number_columns.find(table);
    for (const auto& c : document) {
        if (c.second.empty() || (skipped != row_number_columns.end() && skipped->second.count(c.first)))
            continue;
        auto it = page.find(c.first);
        std::string value = it == page.end() ? "" : as_document_writes(it->second);
        if (value == c.second || (c.second == "false" && value.empty()))
            continue;
        out_first_difference = c.first + "=" + c.second + " (pages: " + value + ")";
        return false;
    }
    return true;
}

// The element's text in a settings file, "" when missing.
std::string setting_of(const std::string& settings, const std::string& name)
{
    std::string open = "<" + name + ">";
    size_t at = settings.find(open);
    if (at == std::string::npos)
        return "";
    at += open.size();
    return settings.substr(at, settings.find("</" + name + ">", at) - at);
}

class whole_configuration : public browser_scenario_test {};

TEST_F(whole_configuration, the_pages_make_the_rows_the_features_document_makes)
{
    const char* mode = getenv("PBX_WHOLE_CONFIGURATION");
    if (!mode || std::string(mode) != "setup")
        GTEST_SKIP() << "runs as the ctest fixture whole_configuration_setup";
    ASSERT_TRUE(start_as_installed()) << err();
    ASSERT_TRUE(make_configuration()) << browser_output << log_text();
    std::string made = dir;
    ASSERT_TRUE(leave_configuration());
    std::string pages_settings = slurp_file(made + "/pbx.xml");

    // The document on an empty directory beside it, with the same ports.
    dir = made.substr(0, made.rfind('/')) + "/document";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    copy_audio();
    write_settings();
    std::vector<std::string> args = foreground_args();
    args.insert(args.end(), {"--default", features_document_path});
    pid_t document_pid = start(args);
    ASSERT_TRUE(wait_sip_ports(sip_port, 20) && wait_log("Restoring default configuration", 20))
        << log_text();
    stop(document_pid);

    for (const char* table : compared_tables) {
        std::vector<std::string> document = dumped_table_rows(dir, table);
        std::vector<std::string> pages = dumped_table_rows(made, table);
        ASSERT_FALSE(document.empty()) << table;
        std::vector<bool> matched(pages.size(), false);
        std::map<std::string, std::string> page_only;   // column -> a value only the pages set
        for (const std::string& d : document) {
            cells want = row_cells_of(d);
            std::string difference, first_difference;
            size_t found = pages.size();
            for (size_t i = 0; i < pages.size() && found == pages.size(); i++) {
                if (matched[i])
                    continue;
                if (holds(table, want, row_cells_of(pages[i]), difference))
                    found = i;
                else if (first_difference.empty())
                    first_difference = difference;
            }
            if (found == pages.size()) {
                ADD_FAILURE() << table << ": no row made through the pages holds the document's row\n  " << d
                              << "\n  first difference: " << first_difference;
                continue;
            }
            matched[found] = true;
            for (const auto& c : row_cells_of(pages[found]))
                if (!c.second.empty() && (want.count(c.first) == 0 || want[c.first].empty()))
                    page_only[c.first] = c.second;
        }
        auto expected = added_rows.find(table);
        int added = 0;
        for (size_t i = 0; i < pages.size(); i++)
            if (!matched[i]) {
                added++;
                EXPECT_TRUE(expected != added_rows.end() && pages[i].find(" " + expected->second + " ") !=
                                                                std::string::npos)
                    << table << ": a row the document lacks: " << pages[i];
            }
        EXPECT_EQ(added, expected == added_rows.end() ? 0 : 1) << table;
        // What the pages write beyond the document (the defaults a page
        // shows, saved with it; numbers made per account), for the reader.
        std::string written;
        for (const auto& c : page_only)
            written += " " + c.first + "=" + c.second;
        if (!written.empty())
            printf("%s, set by the pages only:%s\n", table, written.c_str());
    }

    // The settings the document sets, in both settings files alike.
    std::string document_settings = slurp_file(dir + "/pbx.xml");
    std::string text = slurp_file(features_document_path);
    std::regex set_setting("<SetSetting name=\"([a-z_0-9]+)\">");
    int settings = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), set_setting); it != std::sregex_iterator(); ++it) {
        std::string name = (*it)[1].str();
        EXPECT_EQ(setting_of(pages_settings, name), setting_of(document_settings, name)) << name;
        EXPECT_NE(setting_of(document_settings, name), "") << name;
        settings++;
    }
    EXPECT_GE(settings, 5);
    EXPECT_NE(setting_of(pages_settings, "pw_pass"), "") << "the administrator's password";

    // The attendant's recorded menu, uploaded on its page.
    std::vector<std::string> attendants = dumped_table_rows(made, "attendants");
    ASSERT_EQ(attendants.size(), 1u);
    std::string menu = row_cells_of(attendants[0])["wavfile"];
    ASSERT_NE(menu, "");
    EXPECT_EQ(slurp_file(made + "/" + menu).substr(0, 4), "RIFF") << menu;
}

}
