// Names of incoming callers from the address books of the callee and its
// domain.
#include <gtest/gtest.h>

#include "../common/text.h"
#include "accounts/caller_identity.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "dial_plan_fixture.h"

namespace caller_identity_address_book_test {

// Checks how lookup_address_book turns an incoming From text into one with a name and a
// stored-form number, handing the matching row's cmc back through its last argument. SetUp runs
// the base setup and load() first and then writes four adrbook rows into the loaded tables. All
// four lie in domain 1: row 1 belongs to user 1 and row 4 to user 7, while rows 2 and 3 have no
// user and so serve the whole domain.
class caller_identity_address_book : public dial_plan_test {
protected:
    void SetUp() override
    {
        dial_plan_test::SetUp();
        load();
        add_book_row(1, "+4930555", "1", "Ada", "Lovelace", "77");
        add_book_row(2, "+4930555", "", "", "Front Desk", "88");
        add_book_row(3, "+4930666", "", "", "", "99");
        add_book_row(4, "+4930777", "7", "Bob's", "Friend", "");
    }

    static void add_book_row(int row, const char* number, const char* user, const char* first,
                             const char* name, const char* cmc)
    {
        adrbook.set(row, column::number, number, false, false);
        adrbook.set(row, column::domain, "1", false, false);
        adrbook.set(row, column::user, user, false, false);
        adrbook.set(row, column::first, first, false, false);
        adrbook.set(row, column::name, name, false, false);
        adrbook.set(row, column::cmc, cmc, false, false);
    }
};

TEST_F(caller_identity_address_book, personal_entry_before_domain_entry)
{
    // "keep" is a marker that tells an untouched cmc from one overwritten with empty text.
    str cmc = "keep";
    // The dialled form 030555 has to become +4930555 before it can match a row. The result also
    // has the host in lower case and no tag.
    str out = lookup_address_book("<sip:030555@EXAMPLE.org>;tag=a1", 1, 1, cmc);
    EXPECT_EQ(text_of(out), "Ada Lovelace <sip:+4930555@example.org>");
    EXPECT_EQ(text_of(cmc), "77");
    EXPECT_EQ(count_lines_containing("Found +4930555 in address book of user alice@example.org"), 1);

    cmc = "keep";
    // The number is the same, but row 1 belongs to user 1, so account 7 gets the domain's row 2.
    out = lookup_address_book("<sip:030555@example.org>;tag=a1", 1, 7, cmc);
    EXPECT_EQ(text_of(out), "Front Desk <sip:+4930555@example.org>");
    EXPECT_EQ(text_of(cmc), "88");
    EXPECT_EQ(count_lines_containing("Found +4930555 in address book of domain example.org"), 1);
}

TEST_F(caller_identity_address_book, lookups_by_case)
{
    struct {
        const char* from;
        int account;
        const char* result;
        const char* cmc;
        const char* why;
    } cases[] = {
        {"<sip:030555@192.0.2.1;user=phone>", 1, "Ada Lovelace <sip:+4930555@example.org;user=phone>", "77",
         "user=phone: the callee's domain, whatever the host"},
        {"\"Caller\" <sip:+4930666@example.org>;tag=x", 1, "\"Caller\" <sip:+4930666@example.org>", "99",
         "an entry without a name keeps the display name but hands back its cmc"},
        {"<sip:+4930123@example.org>;tag=x", 1, "<sip:+4930123@example.org>", "keep", "no entry: cmc untouched"},
        {"<sip:030777@example.org>", 1, "<sip:+4930777@example.org>", "keep", "another user's personal entry"},
        {"<sip:030777@example.org>", 7, "Bob's Friend <sip:+4930777@example.org>", "", "an empty cmc is copied"},
    };
    for (auto& c : cases) {
        // Set anew for each case, or a cmc copied by one case would still be there in the next.
        str cmc = "keep";
        EXPECT_EQ(text_of(lookup_address_book(c.from, 1, c.account, cmc)), c.result) << c.why;
        EXPECT_EQ(text_of(cmc), c.cmc) << c.why;
    }
}

TEST_F(caller_identity_address_book, canon_false_only_replaces_the_host_and_drops_the_tag)
{
    // With canon "false" the number stays 030555, so row 1 is not used although account 1 owns it,
    // and cmc keeps its marker.
    domains.set(1, column::canon, "false", false, false);
    str cmc = "keep";
    str out = lookup_address_book("<sip:030555@WWW.example.org>;tag=a1", 1, 1, cmc);
    EXPECT_EQ(text_of(out), "<sip:030555@example.org>");
    EXPECT_EQ(text_of(cmc), "keep");
}

}  // namespace caller_identity_address_book_test
