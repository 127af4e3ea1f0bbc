// The cell a page names with "table:column[:variable]": the account's detail
// row by default, a named row by a request variable, nothing for hidden
// tables or missing rows, and passwords, PINs and keys masked for every
// reader but a system administrator.
#include "db/table_cell_address.h"
#include "db/column_names.h"
#include "schema_test_support.h"

namespace table_cell_address_test {

class table_cell_address : public schema_test {
protected:
    void SetUp() override
    {
        schema_test::SetUp();
        start_up();
        // Account 7 is extension row 3; account 8 points at a missing row.
        users.set(7, column::type, "extensions", false, false);
        users.set(7, column::id, "3", false, false);
        users.set(8, column::type, "extensions", false, false);
        users.set(8, column::id, "99", false, false);
        extensions.set(3, column::first_name, "Alice", false, false);
        extensions.set(3, column::password, "s3cret", false, false);
        extensions.set(3, column::tz, "EU", false, false);
        domains.set(2, column::name, "example.org", false, false);
        domains.set(2, column::prov_pass, "provisioning", false, false);
        trunks.set(5, column::reg_pass, "trunk-secret", false, false);
        trunks.set(5, column::name, "carrier", false, false);
        webpages.set(1, column::content, "page", false, false);
    }
};

TEST_F(table_cell_address, cells_by_account_or_by_named_row)
{
    struct case_t {
        std::map<str, str> variables;
        const char* address;
        const char* expected;
    };
    const case_t cases[] = {
        {{{"id", "7"}}, "extensions:first_name", "Alice"},
        {{{"id", "7"}}, "anything:first_name", "Alice"},          // field 0 unused for the account
        {{{"id", "7"}}, "extensions::first_name", "Alice"},       // a run of colons is one separator
        {{{"id", "0"}}, "extensions:first_name", ""},
        {{}, "extensions:first_name", ""},
        {{{"id", "8"}}, "extensions:first_name", ""},              // its detail row is missing
        {{{"id", "42"}}, "extensions:first_name", ""},             // no such account
        {{{"id", "7"}}, "extensions:no_column", ""},
        {{{"domain", "2"}}, "domains:name:domain", "example.org"},
        {{{"domain", "2"}, {"id", "7"}}, "domains:name:domain", "example.org"},
        {{{"domain", "0"}}, "domains:name:domain", ""},
        {{{"domain", "-2"}}, "domains:name:domain", ""},
        {{{"domain", "x"}}, "domains:name:domain", ""},
        {{{"domain", "2"}}, "nosuchtable:name:domain", ""},
        {{{"page", "1"}}, "webpages:content:page", ""},            // not a table a page may name
        {{{"trunk", "5"}}, "trunks:name:trunk", "carrier"},
    };
    for (const case_t& c : cases)
        EXPECT_EQ(get_table_value_by_address(c.variables, c.address, cell_secrets::shown), str(c.expected)) << c.address;
}

TEST_F(table_cell_address, secrets_are_masked_unless_shown)
{
    struct case_t {
        std::map<str, str> variables;
        const char* address;
        const char* shown;
    };
    const case_t cases[] = {
        {{{"id", "7"}}, "extensions:password", "s3cret"},
        {{{"domain", "2"}}, "domains:prov_pass:domain", "provisioning"},
        {{{"trunk", "5"}}, "trunks:reg_pass:trunk", "trunk-secret"},
        {{{"id", "7"}}, "extensions:mb_pin", ""},     // empty, and masked all the same
    };
    for (const case_t& c : cases) {
        EXPECT_EQ(get_table_value_by_address(c.variables, c.address, cell_secrets::shown), str(c.shown)) << c.address;
        EXPECT_EQ(get_table_value_by_address(c.variables, c.address, cell_secrets::masked), str("********")) << c.address;
    }
    // Other cells are not masked.
    EXPECT_EQ(get_table_value_by_address({{"id", "7"}}, "extensions:first_name", cell_secrets::masked), str("Alice"));
    EXPECT_EQ(get_table_value_by_address({{"trunk", "5"}}, "trunks:name:trunk", cell_secrets::masked), str("carrier"));
}

TEST_F(table_cell_address, the_secret_columns)
{
    const char* secrets[][2] = {
        {"extensions", "password"}, {"extensions", "web_pass"}, {"extensions", "mb_pin"},
        {"domains", "prov_pass"},   {"domains", "prov_pin"},    {"domains", "email_pass"},
        {"trunks", "reg_pass"},     {"certificates", "private"}, {"conferences", "pin"},
        {"conferences", "upin"},    {"schedules", "mpin"},      {"schedules", "upin"},
    };
    for (auto& s : secrets) {
        EXPECT_TRUE(is_secret_column(s[0], s[1])) << s[0] << "." << s[1];
        EXPECT_TRUE(find_table(s[0]).has_column(s[1])) << s[0] << "." << s[1] << " is a real column";
    }
    for (auto& s : {std::pair<const char*, const char*>{"extensions", "first_name"}, {"trunks", "password"},
                    {"domains", "password"}, {"Extensions", "password"}})
        EXPECT_FALSE(is_secret_column(s.first, s.second)) << s.first << "." << s.second;
}

}
