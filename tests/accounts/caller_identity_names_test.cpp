// Display names, addresses, URIs and From texts of accounts.
#include <gtest/gtest.h>

#include "../common/text.h"
#include "accounts/caller_identity.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "dial_plan_fixture.h"

namespace caller_identity_names_test {

// Checks the texts made from an account: display name, user@domain address, SIP URI and the
// name-addr of a From header. The display name comes from the table that goes with the account's
// type, the address from an alias and its domain. SetUp therefore writes hunts, attendants,
// conferences and extensions rows, adds accounts 21 and 22, and calls load() last so that the
// tests see all of these.
class caller_identity_names : public dial_plan_test {
protected:
    void SetUp() override
    {
        dial_plan_test::SetUp();
        write_row("hunts", 1, {{"display", "Sales Team"}});
        write_row("attendants", 1, {{"display", "Main Menu"}});
        write_row("conferences", 1, {{"name", "Board Room"}});
        write_alias(21, 21, 1, "800", "800");
        // Type conferences sends the name lookup to conferences row 1, which gives "Board Room".
        write_user(21, 21, "1", "conferences", 1);
        write_alias(22, 22, 1, "card", "card");
        write_user(22, 22, "1", "callingcards", 1);
        write_row("extensions", 1, {{"first_name", "Alice"}, {"display_name", "Smith"}});
        load();
    }
};

TEST_F(caller_identity_names, display_name_by_account_type)
{
    // Account 7 falls back to its account name, but the CO line and the calling card give an empty
    // text instead.
    struct {
        int account;
        const char* name;
        const char* why;
    } cases[] = {
        {1, "Alice Smith", "first and display name"},
        {7, "bob", "no names: the account name"},
        {5, "Global", "first name only"},
        {4, "Sales Team", "hunt group display"},
        {8, "Main Menu", "attendant display"},
        {21, "Board Room", "conference name"},
        {20, "", "CO line"},
        {22, "", "calling card"},
        {0, "", "no account"},
    };
    for (auto& c : cases)
        EXPECT_EQ(text_of(get_account_display_name(c.account)), c.name) << c.why;
}

TEST_F(caller_identity_names, address_and_uri_use_the_alias_domain)
{
    // sales has no domain cell: its alias row names the domain.
    EXPECT_EQ(text_of(get_account_address(4)), "sales@example.org");
    EXPECT_EQ(text_of(get_account_address(6)), "40@two.names");
    EXPECT_EQ(text_of(get_account_uri(1, 0)), "sip:alice@example.org");
    // The second argument picks an alias row: 0 leaves the account's own name alice, 6 gives 41.
    EXPECT_EQ(text_of(get_account_uri(1, 6)), "sip:41@example.org");
    // The plus sign stays as it is in the user part.
    EXPECT_EQ(text_of(get_account_uri(10, 0)), "sip:+12125550199@pbx.local");
}

TEST_F(caller_identity_names, name_addr_carries_only_an_extension_name)
{
    EXPECT_EQ(text_of(get_account_name_addr(1, "")), "\"Alice Smith\" <sip:alice@example.org>");
    EXPECT_EQ(text_of(get_account_name_addr(7, "")), "<sip:bob@example.org>");
    // Account 8 has the display name "Main Menu", yet it is left out here because the account is
    // an attendant.
    EXPECT_EQ(text_of(get_account_name_addr(8, "")), "<sip:12345@example.org>");
    // A given text is replaced while the domain rewrites caller names.
    EXPECT_EQ(text_of(get_account_name_addr(1, "\"X\" <sip:x@y>")), "\"Alice Smith\" <sip:alice@example.org>");
}

TEST_F(caller_identity_names, canon_false_keeps_a_given_from_text)
{
    // Only a given text is affected by canon "false". With an empty one the name-addr is still
    // built from the account.
    domains.set(1, column::canon, "false", false, false);
    EXPECT_EQ(text_of(get_account_name_addr(1, "\"X\" <sip:x@y>")), "\"X\" <sip:x@y>");
    EXPECT_EQ(text_of(get_account_name_addr(1, "")), "\"Alice Smith\" <sip:alice@example.org>");
}

TEST_F(caller_identity_names, address_book_entry_name_and_detail)
{
    adrbook.set(1, column::first, "Ada", false, false);
    adrbook.set(1, column::name, "Lovelace", false, false);
    // Row 2 gets no first name, to show that the name then has no leading blank.
    adrbook.set(2, column::name, "Babbage", false, false);
    EXPECT_EQ(text_of(get_adrbook_entry_name(1)), "Ada Lovelace");
    EXPECT_EQ(text_of(get_adrbook_entry_name(2)), "Babbage");
    EXPECT_EQ(text_of(format_name_with_detail("Ada", "home")), "Ada (home)");
    // An empty detail must not leave a pair of empty brackets behind.
    EXPECT_EQ(text_of(format_name_with_detail("Ada", "")), "Ada");
}

}  // namespace caller_identity_names_test
