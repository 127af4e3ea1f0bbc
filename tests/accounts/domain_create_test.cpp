// Creating and renaming domains: lower-cased names, names of other domains,
// invalid names, the defaults of a new domain, and a rename that keeps them.
#include <gtest/gtest.h>

#include "accounts/domain_create.h"
#include "accounts/domains.h"
#include "accounts/extension_fields.h"
#include "accounts_fixture.h"
#include "db/column_names.h"
#include "settings/settings.h"

namespace domain_create_test {

// Creates, refuses and renames domains through create_domain, then derives stored numbers anew
// through update_domain_numbers, and checks the table cells, the alias rows and the session. SetUp
// loads the tables before the settings and puts the session at level 0. The session carries data
// both ways: a "domain" variable turns a creation into a rename, and the outcome comes back as
// dom_created, dom_exists or dom_name. The two tests on numbers leave the session alone and write
// the cells themselves before the update runs.
class domain_create : public accounts_test {
protected:
    http_session session;

    void SetUp() override
    {
        accounts_test::SetUp();
        load();
        // The built-in settings, as the daemon has them (no pbx.xml here).
        load_settings();
        session.level = 0;
    }

    // Names keep the order in which select_rows returns their rows, and callers compare the whole
    // vector, so the primary name has to be stored ahead of the aliases.
    std::vector<std::string> names_of(int domain_id)
    {
        std::vector<std::string> out;
        for (int row : domain_alias.select_rows(column::domain, str(domain_id, 0), 100, 0, false))
            out.push_back(text_of(domain_alias.get(row, column::name)));
        return out;
    }
};

TEST_F(domain_create, new_domain_has_lower_case_names_and_defaults)
{
    // A left-over value from an earlier form, so that the count of 0 below shows that a successful
    // creation removes the variable.
    session.variables["primary_name"] = "old";
    // The aliases are separated by two blanks on purpose: the exact list of three names below
    // would show an empty name made from the gap.
    int domain = create_domain(session, "Example.COM", "Www.Example.com  sip.example.com");
    // The id serves as row number and file name from here on, so the test must stop if there is
    // none.
    ASSERT_NE(domain, 0);
    EXPECT_EQ(text_of(domains.get(domain, column::name)), "example.com");
    EXPECT_EQ(names_of(domain), (std::vector<std::string>{"example.com", "www.example.com", "sip.example.com"}));
    EXPECT_EQ(text_of(session.variables["dom_created"]), "true");
    EXPECT_EQ(text_of(session.variables["dom_primary"]), "example.com");
    EXPECT_EQ(session.variables.count("primary_name"), 0u);
    EXPECT_EQ(find_domain_exact("www.example.com"), domain);
    // Reading the file shows that the defaults reached the disk and are not only in the table.
    std::string file = slurp("domains/" + std::to_string(domain) + ".xml");
    const char* cells[] = {"<code_callcell>*00</code_callcell>", "<code_clrvm>*99</code_clrvm>",
                           "<code_cfaa>*80</code_cfaa>",         "<code_connect>*601</code_connect>",
                           "<cfn_timeout>10</cfn_timeout>",      "<mb_timeout>20</mb_timeout>",
                           "<mb_pinsize>4</mb_pinsize>",         "<mb_prefix>8</mb_prefix>",
                           "<mb_size>20</mb_size>",              "<prov_user>admin</prov_user>",
                           "<prov_pass>marigold</prov_pass>",    "<prov_pin>5807</prov_pin>"};
    for (const char* cell : cells)
        EXPECT_NE(file.find(cell), std::string::npos) << cell << " in " << file;
    // Only opening tags match, because a closing tag has a slash before "code_". The search
    // restarts one character after each hit, so the loop moves on and ends at npos.
    int codes = 0;
    for (size_t at = file.find("<code_"); at != std::string::npos; at = file.find("<code_", at + 1))
        codes++;
    EXPECT_EQ(codes, 44);
    EXPECT_TRUE(domain_alias_index.count(domain)) << "the index knows the new domain";
}

TEST_F(domain_create, provisioning_login_comes_from_the_settings)
{
    // The same index ties each id to its saved value, which lets one loop save the settings and
    // another put them back.
    const int ids[] = {setting_domain_prov_user, setting_domain_prov_pass, setting_domain_prov_pin};
    str saved[3];
    for (int i = 0; i < 3; i++)
        saved[i] = get_setting(ids[i]);
    set_setting_raw(setting_domain_prov_user, "prov");
    set_setting_raw(setting_domain_prov_pass, "s3cret&");
    set_setting_raw(setting_domain_prov_pin, "1234");
    int domain = create_domain(session, "settings.example", "");
    // The settings go back before the first ASSERT, because a failed ASSERT leaves the test at
    // once and would pass the changed values on to later tests.
    for (int i = 0; i < 3; i++)
        set_setting_raw(ids[i], saved[i]);
    ASSERT_NE(domain, 0);
    EXPECT_EQ(text_of(domains.get(domain, column::prov_user)), "prov");
    EXPECT_EQ(text_of(domains.get(domain, column::prov_pass)), "s3cret&");
    EXPECT_EQ(text_of(domains.get(domain, column::prov_pin)), "1234");
}

TEST_F(domain_create, refusals_set_their_flag_and_write_nothing)
{
    // Makes example.com a taken name, so the first case below conflicts through its alias and the
    // second through its primary name.
    ASSERT_NE(create_domain(session, "Example.COM", ""), 0);
    struct case_t {
        const char* primary;
        const char* aliases;
        const char* flag;
    };
    // Two names in use, then three malformed inputs: an underscore in an alias, no primary name at
    // all, and a leading dash. A bad alias refuses the whole request even when the primary name is
    // good.
    const case_t cases[] = {
        {"second.org", "EXAMPLE.com", "dom_exists"}, {"www.example.org", "", "dom_exists"},
        {"second.org", "a_b.org", "dom_name"},       {"", "", "dom_name"},
        {"-second.org", "", "dom_name"},
    };
    for (const case_t& c : cases) {
        // Without this a flag set by the case before could satisfy the check of this one.
        session.variables.clear();
        int domains_before = domains.row_count();
        int names_before = domain_alias.row_count();
        EXPECT_EQ(create_domain(session, c.primary, c.aliases), 0) << c.primary << " " << c.aliases;
        EXPECT_EQ(text_of(session.variables[c.flag]), "true") << c.primary;
        // After a refusal both typed texts stay in the session in lower case, while a successful
        // creation removes primary_name.
        EXPECT_EQ(text_of(session.variables["primary_name"]), text_of(str(c.primary).to_lower()));
        EXPECT_EQ(text_of(session.variables["alias_name"]), text_of(str(c.aliases).to_lower()));
        EXPECT_EQ(domains.row_count(), domains_before);
        EXPECT_EQ(domain_alias.row_count(), names_before);
    }
}

TEST_F(domain_create, rename_replaces_the_names_only)
{
    // 55 differs from the 20 a new domain gets, so a rename that wrote the defaults again would
    // show here.
    domains.set(3, column::mb_size, "55", true, false);
    domain_alias.next_id = 7;   // as index.txt keeps it in a running system
    // This variable selects the rename: create_domain works on domain 3 and returns that id
    // instead of a new one.
    session.variables["domain"] = "3";
    EXPECT_EQ(create_domain(session, "Third.NET", "other.net"), 3) << "its own names are no conflict";
    EXPECT_EQ(names_of(3), (std::vector<std::string>{"third.net", "other.net"}));
    EXPECT_EQ(text_of(domains.get(3, column::name)), "third.net");
    EXPECT_EQ(text_of(domains.get(3, column::mb_size)), "55");
    EXPECT_EQ(text_of(domains.get(3, column::code_park)), "") << "no star codes written on a rename";
    EXPECT_EQ(text_of(session.variables["primary_name"]), "third.net");
    // Alias row 4 must be gone, and four domains must remain, so the rename neither keeps that row
    // nor adds a domain.
    EXPECT_FALSE(domain_alias.has_row(4));
    EXPECT_EQ(domains.row_count(), 4);
}

}  // namespace domain_create_test

namespace domain_create_test {

TEST_F(domain_create, new_country_code_stores_the_numbers_again)
{
    domains.set(1, column::country_code, "43", false, false);
    domains.set(1, column::area_code, "01", false, false);
    // Only the display text is filled in, so the number checked below has to be derived from it.
    int entry = adrbook.new_row(false);
    adrbook.set(entry, column::domain, "1", false, false);
    adrbook.set(entry, column::display_number, "01 234567", true, false);
    set_extension_field(1, column::cell_dis, "0664-1234567");
    update_domain_numbers(1, true);
    // The trunk 0 goes and the new country code comes in front: 030 567890 gives 30567890 and then
    // +4330567890. In the same way 01 234567 becomes +431234567 and 0664-1234567 becomes
    // +436641234567.
    EXPECT_EQ(text_of(user_alias.get(5, column::name)), "+4330567890") << "030 567890 in the new country";
    EXPECT_EQ(text_of(user_alias.get(1, column::name)), "alice") << "word names stay";
    EXPECT_EQ(text_of(adrbook.get(entry, column::number)), "+431234567");
    EXPECT_EQ(text_of(cells.get(cells.find_row(column::user, "1"), column::number)), "+436641234567");
    EXPECT_EQ(text_of(user_alias.get(3, column::name)), "carol") << "other domains untouched";
}

// The start-up check derives the names again from the display texts: only a
// number follows the domain's format; a label where the typed name belongs
// (as an imported document may hold) never becomes the name.
TEST_F(domain_create, only_numbers_are_stored_again)
{
    domains.set(1, column::country_code, "43", false, false);
    domains.set(1, column::area_code, "01", false, false);
    // Where display and name differ, the stored value tells which of them won. Only 030 567890
    // changes its name; 300 is a number but too short to convert, and "---", "+" and the empty
    // text hold no digit, so the typed name stays.
    const struct {
        const char* display;
        const char* name;
        const char* stored;
    } cases[] = {
        {"Meeting room", "300", "300"}, {"300", "300", "300"},       {"030 567890", "030567890", "+4330567890"},
        {"---", "301", "301"},          {"+", "302", "302"},         {"", "303", "303"},
        {"Support", "Support", "Support"},
    };
    // Kept in the order of the cases, so that index i finds both the row and its expected value
    // after the single update.
    std::vector<int> rows;
    for (const auto& c : cases) {
        int row = user_alias.new_row(false);
        user_alias.set(row, column::domain, "1", false, false);
        user_alias.set(row, column::user, "1", false, false);
        user_alias.set(row, column::name, c.name, false, false);
        user_alias.set(row, column::display, c.display, true, false);
        rows.push_back(row);
    }
    update_domain_numbers(1, false);
    for (size_t i = 0; i < rows.size(); i++)
        EXPECT_EQ(text_of(user_alias.get(rows[i], column::name)), cases[i].stored) << cases[i].display;
}

}  // namespace domain_create_test
