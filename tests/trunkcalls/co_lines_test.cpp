// The CO lines of a trunk: the choice of a line by direction, seize and
// name, the allocation notice, seize ages and their periodic check, and the
// line accounts made to match a trunk's list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/account_fields.h"
#include "accounts/email_notice_hooks.h"
#include "cdr_fixture.h"
#include "db/column_names.h"
#include "runtime/time.h"
#include "trunkcalls/co_lines.h"

namespace co_lines_test {

// The system event notices sent, "subject | text".
std::vector<std::string> notices;

// Stands in for the sender of system event emails. It keeps the subject and text as one string and
// drops the first and last arguments, so a test can compare a whole notice at once.
void record_notice(int, const str& subject, const str& text, const str&)
{
    notices.push_back(text_of(subject) + " | " + text_of(text));
}

const int64_t second_ns = 1000000000LL;
// The pinned clock lies well past every seize age used here, so no start time goes below zero. A
// start time of 0 is then 5000 s old, far over the 60 s timeout.
const int64_t now_ns = 5000 * second_ns;

// Every test starts with the same clock, timeout and trunk name and with no notices. Each test
// then creates the lines it needs through set_trunk_colines.
class co_lines : public cdr_test {
protected:
    void SetUp() override
    {
        cdr_test::SetUp();
        set_log_category(8, true);
        notices.clear();
        email_notices.system_event = record_notice;
        rtimestamp_pin(now_ns);
        // The tests probe both sides of this limit: ages of 59 and 60 s keep a seize, 61 s ends
        // it.
        set_setting_raw(setting_seize_timeout, str("60"));
        trunks.set(trunk, column::name, "prov", false, false);
    }
    void TearDown() override
    {
        // The clock, the notice hook and the log category outlive the fixture object, so they are
        // put back here. Otherwise the next test would inherit a frozen clock or this recorder.
        rtimestamp_pin(0);
        email_notices.system_event = nullptr;
        set_log_category(8, false);
        cdr_test::TearDown();
    }

    // The line of the CO-line account of that name, 0 when none.
    static int line_of(const char* name)
    {
        // Goes through the accounts because the name belongs to the account. The result is the
        // account's id cell, which is the row in colines and not the row in users; a test that
        // needs the account looks it up again by type and id.
        for (int account : users.select_rows(column::type, "colines", 0x7fffffff, 0, false))
            if (text_of(get_account_name(account)) == name)
                return users.get(account, column::id).to_int();
        return 0;
    }

    // Writes a seize straight into the line's row, with its start as hexadecimal nanoseconds: 60 s
    // ago is 4940 s on the pinned clock. The leg cell stays untouched, so the line is reserved but
    // carries no call.
    static void seize(int line, int account, int64_t seconds_ago)
    {
        colines.set(line, column::user, decimal(account), false, false);
        colines.set(line, column::ts, u64_to_hex((uint64_t)(now_ns - seconds_ago * second_ns)), false, false);
    }

    // The line chosen, -1 when the allocation failed.
    int allocate(const char* excluded, int account, const char* name = "")
    {
        // A value no test expects. If a successful allocation left the line unset, 99 would come
        // back and the comparison would fail.
        int line = 99;
        // Failure needs a value of its own, because 0 is a valid success: the trunk has no lines
        // to choose from.
        if (!allocate_coline(trunk, str(excluded), line, account, str(name)))
            return -1;
        return line;
    }

    // Reads the list and the subscribers back in one string. The separator stays even when both
    // are empty, which gives " / ".
    static std::string names(int trunk_id)
    {
        str list, subscribe;
        get_trunk_coline_names(trunk_id, list, subscribe);
        return text_of(list) + " / " + text_of(subscribe);
    }
};

TEST_F(co_lines, a_trunk_without_lines_gives_line_zero)
{
    // Having no lines differs from having all of them busy: the call may go on without a line, and
    // no notice is sent.
    EXPECT_EQ(allocate("i", ext_201), 0);
    EXPECT_TRUE(notices.empty());
}

TEST_F(co_lines, the_list_makes_one_account_and_row_a_line)
{
    // The part after the colon goes to the line's type cell and is not part of the account name,
    // so "l2:i" is found as "l2". A line without a suffix gets an empty type.
    set_trunk_colines(trunk, str("l1 l2:i"), str("201"), domain);
    int l1 = line_of("l1");
    int l2 = line_of("l2");
    ASSERT_NE(l1, 0);
    ASSERT_NE(l2, 0);
    EXPECT_EQ(cell(colines, l1, "trunk"), std::to_string(trunk));
    EXPECT_EQ(cell(colines, l1, "type"), "");
    EXPECT_EQ(cell(colines, l2, "type"), "i");
    EXPECT_EQ(names(trunk), "l1 l2:i / 201");
}

// Each row: the lines in use, the excluded direction, the line expected
// (0 none: the allocation fails).
TEST_F(co_lines, the_direction_and_the_legs_decide)
{
    struct row {
        bool l1_busy;
        bool l2_busy;
        const char* excluded;
        const char* expected;
    };
    // The excluded direction rules out lines of that type, while an untyped line serves both. With
    // l1 busy, excluding "i" also removes l2 and nothing is left; excluding "o" leaves l2, whose
    // type is "i". When both lines qualify, l1 comes first.
    const row rows[] = {
        {false, false, "i", "l1"}, {true, false, "i", ""},   {false, false, "o", "l1"},
        {true, false, "o", "l2"},  {true, true, "o", ""},    {false, true, "i", "l1"},
    };
    set_trunk_colines(trunk, str("l1 l2:i"), str(), domain);
    int l1 = line_of("l1");
    int l2 = line_of("l2");
    for (const row& r : rows) {
        // Both leg cells are written for each row, so a line made busy by one row does not stay
        // busy in the next.
        colines.set(l1, column::leg, r.l1_busy ? "7" : "", false, false);
        colines.set(l2, column::leg, r.l2_busy ? "8" : "", false, false);
        int expected = std::string(r.expected) == "l1" ? l1 : std::string(r.expected) == "l2" ? l2 : -1;
        EXPECT_EQ(allocate(r.excluded, ext_201), expected) << r.l1_busy << r.l2_busy << r.excluded;
    }
}

TEST_F(co_lines, a_failed_allocation_tells_the_administrator_unless_a_registering_trunk_says_no)
{
    set_trunk_colines(trunk, str("l1 l2:i"), str(), domain);
    // With l1 in use and l2 ruled out by the excluded "i", each allocation below fails, although
    // l2 has no leg. The notice still lists both lines.
    colines.set(line_of("l1"), column::leg, "7", false, false);
    struct row {
        const char* type;
        const char* send_email;
        bool notice;
    };
    // Only the type "register" makes send_email count, and there nothing but "true" lets the
    // notice out; an empty cell is as silent as "false". The "gateway" row shows that "false" has
    // no effect on other types.
    const row rows[] = {
        {"", "", true}, {"gateway", "false", true}, {"register", "false", false},
        {"register", "", false}, {"register", "true", true},
    };
    for (const row& r : rows) {
        notices.clear();
        trunks.set(trunk, column::type, r.type, false, false);
        trunks.set(trunk, column::send_email, r.send_email, false, false);
        EXPECT_EQ(allocate("i", ext_201), -1);
        if (!r.notice) {
            EXPECT_TRUE(notices.empty()) << r.type << " " << r.send_email;
            continue;
        }
        // Has to stop the test on a wrong count, since the next check reads the first element.
        ASSERT_EQ(notices.size(), 1u) << r.type << " " << r.send_email;
        EXPECT_EQ(notices[0], "CO-line allocation failed on trunk prov | All lines l1 l2:i are busy. "
                              "This is a notification email. Do not reply.");
    }
}

TEST_F(co_lines, a_seize_keeps_the_line_for_its_account_until_it_expires)
{
    set_trunk_colines(trunk, str("l1 l2"), str(), domain);
    int l1 = line_of("l1");
    int l2 = line_of("l2");
    seize(l2, ext_201, 60);
    // The account gets its seized line back even though l1 is free and would come first in the
    // ordinary choice.
    EXPECT_EQ(allocate("i", ext_201), l2) << "60 s is not more than the timeout";
    EXPECT_EQ(allocate("i", ext_202), l1) << "a live seize is nobody else's";
    EXPECT_EQ(cell(colines, l2, "user"), std::to_string(ext_201));
    seize(l2, ext_201, 61);
    // The first free line wins again once the seize is over. That l1 is available also shows that
    // giving it to 202 above left no seize on it.
    EXPECT_EQ(allocate("i", ext_201), l1);
    EXPECT_EQ(cell(colines, l2, "user"), "") << "the expired seize is freed on the way";
    EXPECT_EQ(cell(colines, l2, "ts"), "");
}

TEST_F(co_lines, a_seize_of_another_trunks_line_does_not_count)
{
    int other = trunks.new_row(false);
    trunks.set(other, column::name, "other", false, false);
    trunks.set(other, column::domain, decimal(domain), false, false);
    set_trunk_colines(trunk, str("l1 l2"), str(), domain);
    set_trunk_colines(other, str("o1"), str(), domain);
    // At 5 s this seize is live and belongs to the calling account, so only the trunk keeps o1
    // from being chosen.
    seize(line_of("o1"), ext_201, 5);
    EXPECT_EQ(allocate("i", ext_201), line_of("l1"));
}

TEST_F(co_lines, a_named_line_is_taken_only_when_it_is_this_trunks_and_has_no_leg)
{
    int other = trunks.new_row(false);
    trunks.set(other, column::domain, decimal(domain), false, false);
    set_trunk_colines(trunk, str("l1 l2:i"), str(), domain);
    set_trunk_colines(other, str("o1"), str(), domain);
    int l1 = line_of("l1");
    int l2 = line_of("l2");
    // Account 0 keeps seizes out of this test, and excluding "o" leaves both lines eligible. The
    // name alone therefore moves the choice from l1 to l2.
    EXPECT_EQ(allocate("o", 0, "l2"), l2);
    // A name that cannot be used does not fail the allocation; the ordinary choice follows and
    // gives l1.
    EXPECT_EQ(allocate("o", 0, "nothing"), l1);
    EXPECT_EQ(allocate("o", 0, "o1"), l1) << "another trunk's line";
    colines.set(l2, column::leg, "4", false, false);
    EXPECT_EQ(allocate("o", 0, "l2"), l1) << "a line in use";
    // The leg is cleared first, so that the disabled account is the only reason left to pass over
    // l2.
    colines.set(l2, column::leg, "", false, false);
    // The disabled flag sits on the account in users, not on the line's own row, hence the lookup
    // by type and line id.
    users.set(users.find_row_2(column::type, "colines", column::id, decimal(l2)), column::disabled, "true", false, false);
    EXPECT_EQ(allocate("o", 0, "l2"), l1) << "a disabled line account";
}

TEST_F(co_lines, the_periodic_check_frees_only_expired_seizes)
{
    set_trunk_colines(trunk, str("l1 l2 l3"), str(), domain);
    int l1 = line_of("l1");
    int l2 = line_of("l2");
    int l3 = line_of("l3");
    seize(l1, ext_201, 61);
    seize(l2, ext_202, 59);
    colines.set(l3, column::user, decimal(ext_202), false, false);
    // Read as 0, this start is 5000 s old, so the seize is freed like any expired one and cannot
    // hold the line for good.
    colines.set(l3, column::ts, "not a time", false, false);
    supervise_co_lines();
    EXPECT_EQ(cell(colines, l1, "user"), "");
    EXPECT_EQ(cell(colines, l2, "user"), std::to_string(ext_202));
    EXPECT_EQ(cell(colines, l3, "user"), "") << "an unreadable time counts as the clock's start";
    EXPECT_FALSE(check_coline_seize_timeout(l2));
    // A seize does not matter to this question: l2 is still held for 202 and yet counts as free.
    // Only the trunk and the leg decide, as the next checks show.
    EXPECT_TRUE(is_coline_free(trunk, l2));
    EXPECT_FALSE(is_coline_free(trunk + 1, l2));
    colines.set(l2, column::leg, "3", false, false);
    EXPECT_FALSE(is_coline_free(trunk, l2));
}

TEST_F(co_lines, saving_a_new_list_keeps_deletes_and_creates_lines)
{
    set_trunk_colines(trunk, str("l1:i l3"), str("a"), domain);
    int l1 = line_of("l1");
    // The account row is remembered to prove that the second save keeps the same account, rather
    // than deleting it and making a new one under the same name.
    int l1_account = users.find_row_2(column::type, "colines", column::id, decimal(l1));
    int l3_account = users.find_row_2(column::type, "colines", column::id, decimal(line_of("l3")));
    // The first save logs the creation of lines too; without this the counts below would cover
    // both saves.
    forget_log();
    // One save covers three cases: l1 stays but loses its "i", l3 is missing and goes, l2 is new.
    // The list read back starts with l1, so the typed order is not kept.
    set_trunk_colines(trunk, str("l2:o l1"), str("b"), domain);
    EXPECT_EQ(users.find_row_2(column::type, "colines", column::id, decimal(l1)), l1_account);
    EXPECT_EQ(cell(colines, l1, "type"), "");
    EXPECT_FALSE(users.has_row(l3_account));
    EXPECT_EQ(line_of("l3"), 0);
    EXPECT_EQ(cell(colines, line_of("l2"), "type"), "o");
    EXPECT_EQ(names(trunk), "l1 l2:o / b");
    EXPECT_EQ(count_lines_containing("coline l1 already existis"), 1);
    EXPECT_EQ(count_lines_containing("Erasing coline l1 from the list"), 1);
    EXPECT_EQ(count_lines_containing("Deleting coline l3 (user = " + std::to_string(l3_account) +
                                     ") from the system"),
              1);
    EXPECT_EQ(count_lines_containing("coline l2 is being created, size = 1"), 1);
    // An empty list removes the remaining lines and the subscribers as well.
    set_trunk_colines(trunk, str(), str(), domain);
    EXPECT_EQ(names(trunk), " / ");
    EXPECT_TRUE(colines.select_rows(column::trunk, decimal(trunk), 10, 0, false).empty());
}

}  // namespace co_lines_test
