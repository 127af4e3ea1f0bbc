// Caller numbers: an account's ANI, the number presented on a trunk, and the
// EPID of emergency calls.
#include <gtest/gtest.h>

#include <string>

#include "../common/text.h"
#include "accounts/caller_identity.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "dial_plan_fixture.h"

namespace caller_identity_ani_test {

// Checks which number an account presents. get_account_ani takes a plain entry from the account's
// ani list, or from the domain's list when the account has none, and get_trunk_caller_id also
// weighs the trunk, the presented number and an emergency flag. An entry written as name:number
// counts only for the trunk of that name. Each test begins with with_ani, which writes the user
// and domain rows before load(), and may then change single cells in the loaded tables.
class caller_identity_ani : public dial_plan_test {
protected:
    void with_ani(const char* account_ani, const char* domain_ani)
    {
        write_row("users", 1,
                  {{"alias", "1"}, {"domain", "1"}, {"type", "extensions"}, {"id", "1"}, {"ani", account_ani}});
        write_row("domains", 1,
                  {{"name", "example.org"}, {"country_code", "49"}, {"area_code", "030"}, {"ani", domain_ani}});
        load();
    }

    // Leading zeros are allowed, so "0123456789" passes, while a plus sign or a blank fails.
    static bool is_ten_digits(const std::string& s)
    {
        // The length is tested first because the loop alone would accept an empty text.
        if (s.size() != 10)
            return false;
        for (char c : s)
            if (c < '0' || c > '9')
                return false;
        return true;
    }
};

TEST_F(caller_identity_ani, account_ani_is_the_first_plain_entry)
{
    // The Provider entry is passed over as a trunk entry, the double blank yields no empty entry,
    // and 030-111 loses its hyphen and becomes +4930111.
    with_ani("Provider:+4930333  030-111 +4930222", "+4930999");   // blanks separate entries
    EXPECT_EQ(text_of(get_account_ani(1)), "+4930111");
}

TEST_F(caller_identity_ani, only_trunk_entries_give_no_ani_and_no_domain_fallback)
{
    // The domain list is taken only when the account list is empty, not when it merely lacks a
    // plain entry, so +4930999 must not appear.
    with_ani("Provider:+4930333 Five:+4930444", "+4930999");
    EXPECT_EQ(text_of(get_account_ani(1)), "");
}

TEST_F(caller_identity_ani, empty_account_list_takes_the_domain_list)
{
    with_ani("", "Provider:+4930333 +4930999");
    EXPECT_EQ(text_of(get_account_ani(1)), "+4930999");
    // Trunk 3 matches "Provider" here and "provider" in the trunk_caller_id test, so letter case
    // plays no part in the name.
    EXPECT_EQ(text_of(get_trunk_caller_id(1, 3, false, "")), "+4930333");
}

TEST_F(caller_identity_ani, trunk_caller_id)
{
    // The entry for a trunk's name wins over the presented number: trunk 3 gives +4930333 even
    // when +4930222 is presented.
    with_ani("+4930111 +4930222 provider:+4930333", "");
    struct {
        int trunk;
        const char* presented;
        const char* caller_id;
        const char* why;
    } cases[] = {
        {0, "+4930222", "+4930222", "the presented number is one of the plain entries"},
        {0, "030 222", "+4930222", "compared in stored form"},
        {0, "(030) 222", "+4930222", "typed with separators"},
        {0, "+4930999", "+4930111", "an unknown presented number: the first plain entry"},
        {0, "", "+4930111", "nothing presented"},
        {3, "+4930222", "+4930333", "the entry for the trunk's name, other letter case"},
        {5, "+4930222", "+4930222", "no entry for this trunk"},
    };
    for (auto& c : cases)
        EXPECT_EQ(text_of(get_trunk_caller_id(1, c.trunk, false, c.presented)), c.caller_id) << c.why;
}

TEST_F(caller_identity_ani, emergency_call_on_an_epid_trunk_presents_one_stored_epid)
{
    with_ani("+4930111", "");
    std::string epid = text_of(get_trunk_caller_id(1, 9, true, ""));
    // An assertion, since the checks below build their search texts from epid and would mean
    // little with an empty one.
    ASSERT_TRUE(is_ten_digits(epid)) << epid;
    // The new number has already reached the user's file when the call returns.
    EXPECT_NE(slurp("users/1.xml").find("<epid>" + epid + "</epid>"), std::string::npos);
    EXPECT_EQ(count_lines_containing("Generated EPID " + epid + " for user alice"), 1);

    // The second call finds the stored number: the result is the same and the log still holds a
    // single "Generated EPID" line.
    EXPECT_EQ(text_of(get_trunk_caller_id(1, 9, true, "")), epid);
    EXPECT_EQ(count_lines_containing("Generated EPID"), 1);
    // Not an emergency, or a trunk without EPIDs: the ANI.
    EXPECT_EQ(text_of(get_trunk_caller_id(1, 9, false, "")), "+4930111");
    EXPECT_EQ(text_of(get_trunk_caller_id(1, 3, true, "")), "+4930111");
}

TEST_F(caller_identity_ani, emergency_number_of_an_extension)
{
    with_ani("+4930111", "");
    // The eani cell counts only when the emergency flag is set. There it replaces the ANI, and
    // "030 112" comes out in stored form as +4930112.
    extensions.set(1, column::eani, "030 112", false, false);
    EXPECT_EQ(text_of(get_trunk_caller_id(1, 3, true, "")), "+4930112");
    EXPECT_EQ(text_of(get_trunk_caller_id(1, 3, false, "")), "+4930111");
}

TEST_F(caller_identity_ani, epids_are_unique_ten_digit_numbers)
{
    with_ani("", "");
    // Gives the table one number that is already taken, with a leading zero.
    users.set(7, column::epid, "0123456789", false, false);
    for (int i = 0; i < 50; i++) {
        std::string epid = text_of(make_unique_epid());
        EXPECT_TRUE(is_ten_digits(epid)) << epid;
        // Row 0 means no match. It also shows that make_unique_epid stores nothing in the users
        // table itself.
        EXPECT_EQ(users.find_row(column::epid, epid.c_str()), 0);
    }
}

}  // namespace caller_identity_ani_test
