// The operations behind the bulk tail, in-process over the accounts fixture:
// which field names select which rows, and the field clearing with its
// scopes (the current domain, the own account), extensions only, twice
// harmlessly, the MAC index following.
#include <gtest/gtest.h>

#include "../accounts/accounts_fixture.h"
#include "accounts/account_fields.h"
#include "accounts/extension_fields.h"
#include "db/column_names.h"
#include "webadmin/account_list_actions.h"
#include "webadmin/selected_rows.h"

namespace account_list_actions_test {

TEST(selected_rows, the_number_after_the_first_run_of_underscores)
{
    // Leading underscores do not count as the first run, so `__hunts__12` gives 12, but `a_b_7`
    // gives 0 because `b_7` follows the first run. The number is read leniently: blanks and a sign
    // may precede it and letters may follow, as in `a_ 5x`. Text without a number gives 0.
    struct name_case {
        const char* name;
        int id;
    } cases[] = {
        {"extensions_17", 17}, {"register_7", 7},  {"gateway_9", 9},       {"__hunts__12", 12}, {"a_ 5x", 5},
        {"a_+4", 4},           {"a_-3", -3},       {"x_0", 0},             {"x_abc", 0},        {"x_", 0},
        {"remove_cellphone", 0}, {"acc_action", 0}, {"delete_trunks", 0}, {"plain", 0},        {"a_b_7", 0},
    };
    for (const name_case& c : cases)
        EXPECT_EQ(selected_row_id(c.name), c.id) << c.name;
    // Of the six fields three give 0 and drop out, `a_7` and `b_7` merge into one 7, and
    // `gateway_9` adds the 9.
    std::map<str, str> fields = {{"x_0", "on"}, {"x_abc", "on"}, {"remove_cellphone", "1"}, {"b_7", ""},
                                 {"a_7", "on"}, {"gateway_9", "on"}};
    EXPECT_EQ(selected_row_ids(fields), (std::vector<int>{7, 9})) << "each id once, the value not looked at";
}

// The number in a ticked field is an alias row, not an account: `extensions_10` means bob, account
// 7. For carol both numbers are 3.
class account_list_actions : public accounts_test {
protected:
    void SetUp() override
    {
        // The base fixture is set up and loaded first, because the loop below changes accounts
        // that must already exist.
        accounts_test::SetUp();
        load();
        // bob (account 7, alias 10) and carol of other.net (3, alias 3) with
        // MACs, cell phones, emails and do-not-disturb.
        for (int account : {7, 3}) {
            set_extension_field(account, column::mac, account == 7 ? "0004f2aabbcc" : "0004f2000003");
            set_extension_field(account, column::cell_dis, account == 7 ? "01705550007" : "01705550003");
            set_extension_field(account, column::email_address, "x@y.z");
            set_extension_field(account, column::dnd, "true");
        }
    }

    static std::string ext(int account, const str& column) { return text_of(get_extension_field(account, column)); }
    // Counts the rows of the MAC index that point to the account, so the tests can check it apart
    // from the extension's own field.
    static int macs_of(int account) { return macs.count_rows(column::user, str(account, 0)); }
};

TEST_F(account_list_actions, clearing_acts_on_extensions_of_the_scope_only)
{
    // Shows that setting the field made an index row, so that the 0 at the end means it was
    // removed.
    ASSERT_EQ(macs_of(7), 1);
    alias_scope domain_1;
    domain_1.domain = "1";
    // Only the first entry may have an effect: alias 3 lies in another domain, `hunts_4` is no
    // extension, the `x_` names give no id and alias 999 does not exist.
    std::map<str, str> ticked = {{"extensions_10", "on"}, {"extensions_3", "on"}, {"hunts_4", "on"},
                                 {"x_0", "on"},           {"x_abc", "on"},        {"extensions_999", "on"}};
    // The four operations share one signature and run through the same checks. A reset
    // do-not-disturb reads `false`, whereas the other fields become empty.
    struct clearing_case {
        void (*operation)(const std::map<str, str>&, const alias_scope&);
        const char* column;
        const char* cleared;
    } cases[] = {
        {remove_selected_macs, "mac", ""},
        {remove_selected_cellphones, "cell_dis", ""},
        {remove_selected_emails, "email_address", ""},
        {reset_selected_dnd, "dnd", "false"},
    };
    for (const clearing_case& c : cases) {
        // Carol's value is taken anew before each operation, so the comparison holds whatever the
        // column contains.
        std::string other_before = ext(3, c.column);
        c.operation(ticked, domain_1);
        EXPECT_EQ(ext(7, c.column), c.cleared) << c.column;
        EXPECT_EQ(ext(3, c.column), other_before) << c.column << ": an alias of another domain";
        c.operation(ticked, domain_1);
        EXPECT_EQ(ext(7, c.column), c.cleared) << c.column << ": twice";
    }
    EXPECT_EQ(macs_of(7), 0) << "the MAC index follows";
    EXPECT_EQ(macs_of(3), 1);
    EXPECT_EQ(text_of(hunts.get(1, column::display)), "") << "the hunt group is no extension: untouched";
}

TEST_F(account_list_actions, a_field_without_a_row_id_or_another_account_selects_nothing)
{
    // The own account narrows the domain further: bob's alias 10 is in domain 1, yet he is account
    // 7 and not 1, so his MAC stays.
    alias_scope own;
    own.domain = "1";
    own.own_account = 1;
    remove_selected_macs({{"remove_mac", "1"}, {"remove_cellphone", "1"}, {"extensions_10", "on"}}, own);
    // SetUp() wrote this MAC in lower case; the field gives it back in upper case.
    EXPECT_EQ(ext(7, column::mac), "0004F2AABBCC") << "bob is not the own account";
    // No domain is set here, so the flag alone lets the operation reach carol, whom the scope of
    // domain 1 shuts out.
    alias_scope any;
    any.any_domain = true;
    remove_selected_macs({{"extensions_3", "on"}}, any);
    EXPECT_EQ(ext(3, column::mac), "") << "any domain: carol of other.net";
}

TEST_F(account_list_actions, account_operations_keep_to_the_scope)
{
    alias_scope domain_1;
    domain_1.domain = "1";
    // Both are ticked, but only bob is in domain 1, so account 7 is disabled and account 3 is not.
    disable_selected_accounts({{"extensions_10", "on"}, {"extensions_3", "on"}}, domain_1);
    EXPECT_EQ(text_of(users.get(7, column::disabled)), "true");
    EXPECT_EQ(text_of(users.get(3, column::disabled)), "false");
    enable_selected_accounts({{"extensions_10", "on"}}, domain_1);
    EXPECT_EQ(text_of(users.get(7, column::disabled)), "false");
    // The delete is posted for carol alone, so her row surviving shows that the scope stopped it.
    delete_selected_accounts({{"extensions_3", "on"}}, domain_1);
    EXPECT_TRUE(users.has_row(3));
    // Registrations go by the account behind the ticked alias: alias 1 clears alice's rows 1 and
    // 2, alias 10 clears bob's row 3. Row 4 shows that the table is not simply emptied.
    clear_selected_registrations({{"extensions_1", "on"}, {"extensions_10", "on"}, {"extensions_3", "on"}}, domain_1);
    EXPECT_FALSE(registrations.has_row(1)) << "alice's";
    EXPECT_FALSE(registrations.has_row(2)) << "alice's";
    EXPECT_FALSE(registrations.has_row(3)) << "bob's (alias 10)";
    EXPECT_TRUE(registrations.has_row(4)) << "400 of account 5 was not ticked";
}

}  // namespace account_list_actions_test
