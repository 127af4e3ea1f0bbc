// The From and To accounts of a registration request, kept between the
// policy and the request: a change of any table the look-up reads between
// two look-ups gives the fresh answer, and with nothing changed the kept one
// serves.
#include <gtest/gtest.h>

#include <functional>

#include "db/table.h"
#include "db/column_names.h"
#include "registrar/registration_processing.h"
#include "registrar/request_accounts.h"
#include "tests/registrar/registration_fixture.h"

namespace request_accounts_test {

using registration_fixture::answers;
using registration_fixture::policies;

// Puts the whole answer into one string so that one comparison covers every field used here. "1
// 1@1 -> 1 2@1 user 41 host localhost" reads: From found as account 1 of domain 1, To found as
// account 2 of domain 1, then the From user and host.
std::string describe(const request_accounts& a)
{
    return std::to_string(a.from_found) + " " + std::to_string(a.from_account) + "@" + std::to_string(a.from_domain) +
           " -> " + std::to_string(a.to_found) + " " + std::to_string(a.to_account) + "@" +
           std::to_string(a.to_domain) + " user " + registration_fixture::text(a.from_user) + " host " +
           registration_fixture::text(a.from_host);
}

class request_accounts_kept : public registration_test {
protected:
    // A users row file on disk, read by a reload of the table.
    static void users_file(int id, const std::vector<std::pair<const char*, std::string>>& cells) { row("users", id, cells); }
    // Account 10 "99" of domain 1, an extension.
    static void add_account_99()
    {
        // The account takes two rows that point at each other: the users row names its alias row
        // 10, and that user_alias row names user 10. The dialled name "99" stands only in the
        // alias row.
        users.set(10, column::alias, "10", false, false);
        users.set(10, column::domain, "1", false, false);
        users.set(10, column::type, "extensions", false, false);
        user_alias.set(10, column::user, "10", false, false);
        user_alias.set(10, column::domain, "1", false, false);
        user_alias.set(10, column::name, "99", false, false);
    }
};

// One look-up and the table change made after it. The change has to alter the answer for these two
// texts, which the test checks before it judges the kept answer.
struct change_case {
    const char* what;
    const char* from;
    const char* to;
    std::function<void()> change;
};

// look_up_request_accounts serves as the reference for find_request_accounts, the one that may
// reuse a kept answer. After each change the two must agree, and the reuse counter must stand
// still.
TEST_F(request_accounts_kept, a_change_between_two_look_ups_gives_the_fresh_answer)
{
    const change_case cases[] = {
        {"the account's name changed", "<sip:41@localhost>", "<sip:41@localhost>",
         [] { user_alias.set(1, column::name, "441", false, false); }},
        {"the account moved to another domain", "<sip:41@localhost>", "<sip:41@localhost>",
         [] { user_alias.set(1, column::domain, "2", false, false); }},
        {"the domain's name changed", "<sip:41@localhost>", "<sip:41@localhost>",
         [] { domain_alias.set(1, column::name, "example.org", false, false); }},
        {"the domain deleted", "<sip:41@localhost>", "<sip:42@localhost>", [] { domain_alias.delete_row(1); }},
        {"the account disabled", "<sip:41@localhost>", "<sip:41@localhost>",
         [] { users.set(1, column::disabled, "true", false, false); }},
        {"the watched account deleted", "<sip:41@localhost>", "<sip:42@localhost>", [] {
             // Both rows go, the account and its name; a later case deletes the alias row alone.
             users.delete_row(2);
             user_alias.delete_row(2);
         }},
        {"only the alias row deleted", "<sip:41@localhost>", "<sip:41@localhost>", [] { user_alias.delete_row(1); }},
        {"a new account taking the name", "<sip:99@localhost>", "<sip:41@localhost>", [] { add_account_99(); }},
        {"a name given to another account", "<sip:42@localhost>", "<sip:41@localhost>",
         [] { user_alias.set(3, column::name, "41", false, false); user_alias.delete_row(1); }},
        {"the park code changed", "<sip:41@localhost>", "<sip:*87@localhost>",
         [] { domains.set(1, column::code_park, "#9", false, false); }},
        {"the domain's country code set (long numbers go global)", "<sip:41@localhost>", "<sip:123456@localhost>",
         [] {
             // With country code 49 and area code 30, the dialled 123456 becomes +4930123456.
             // Account 10 is given that very name, so the To, which is looked up as a local number
             // before the change, leads to a different answer after it.
             domains.set(1, column::country_code, "49", false, false);
             domains.set(1, column::area_code, "30", false, false);
             add_account_99();
             user_alias.set(10, column::name, "+4930123456", false, false);
         }},
        {"the users table reloaded from its files", "<sip:41@localhost>", "<sip:41@localhost>", [] {
             // The file alone does not touch the table in memory; read_table brings in the row,
             // now disabled. This covers a change that comes through a reload and not through
             // set().
             users_file(1, {{"alias", "1"}, {"domain", "1"}, {"type", "extensions"}, {"disabled", "true"}});
             read_table(users, "users", 0, 0);
         }},
        {"every table emptied", "<sip:41@localhost>", "<sip:41@localhost>", [] { clear_all_tables(); }},
    };
    for (const change_case& c : cases) {
        SCOPED_TRACE(c.what);
        // GoogleTest calls SetUp once for the whole test, so each case ends the previous round and
        // begins a new one. The pairs stay balanced: the first TearDown here closes GoogleTest's
        // SetUp, and its final TearDown closes the last SetUp here.
        TearDown();
        SetUp();
        request_accounts first = find_request_accounts(c.from, c.to);
        // Shows that the two functions agree before the change, so a difference found later comes
        // from the change.
        ASSERT_EQ(describe(first), describe(look_up_request_accounts(c.from, c.to)));
        c.change();
        request_accounts fresh = look_up_request_accounts(c.from, c.to);
        EXPECT_NE(describe(fresh), describe(first)) << "the change must matter to the look-up";
        // Read right before the call under test, because the counter runs on through all cases and
        // only the difference means something.
        uint64_t reused = request_accounts_reused;
        EXPECT_EQ(describe(find_request_accounts(c.from, c.to)), describe(fresh));
        // An equal answer is not enough: the counter proves that it was looked up again and not
        // taken from the kept ones.
        EXPECT_EQ(request_accounts_reused, reused);
    }
}

TEST_F(request_accounts_kept, the_kept_answer_serves_while_the_tables_stand)
{
    // What happens between two look-ups of the same texts without making the kept answer stale:
    // writes to tables or columns that the answer does not depend on, and look-ups of other texts.
    struct kept_case {
        const char* what;
        std::function<void()> between;
    } cases[] = {
        {"nothing", [] {}},
        {"a registration row written", [] { registrations.set(registrations.new_row(false), column::tuser, "1", false, false); }},
        {"an extension's password changed", [] { extensions.set(1, column::password, "new", false, false); }},
        {"other texts looked up in between", [] { find_request_accounts("<sip:42@localhost>", "<sip:43@localhost>"); }},
    };
    for (const kept_case& c : cases) {
        SCOPED_TRACE(c.what);
        request_accounts first = find_request_accounts("<sip:41@localhost>;tag=a", "<sip:41@localhost>");
        c.between();
        // Read after the step in between, since that step may itself look up accounts and move the
        // counter.
        uint64_t reused = request_accounts_reused;
        request_accounts again = find_request_accounts("<sip:41@localhost>;tag=a", "<sip:41@localhost>");
        EXPECT_EQ(request_accounts_reused, reused + 1);
        EXPECT_EQ(describe(again), describe(first));
        // A fixed text besides the comparison with the first answer, so two equally wrong answers
        // do not pass.
        EXPECT_EQ(describe(again), "1 1@1 -> 1 1@1 user 41 host localhost");
    }
}

// Under load the policies of many other phones come between a request's
// policy and its RegisterRequest: each of the latest request_accounts_kept_count
// look-ups is kept, whatever their texts; the one before them is not.
TEST_F(request_accounts_kept, the_latest_look_ups_are_all_kept)
{
    // Gives each phone its own URI, 50000, 50001 and so on. The numbers must differ in the URI,
    // since a different tag alone would count as the same text.
    auto from_of = [](unsigned i) { return "<sip:" + std::to_string(50000 + i) + "@localhost>;tag=p"; };
    // One less than the window, so that these look-ups and the first one of 41 fill it exactly.
    const unsigned others = request_accounts_kept_count - 1;
    struct window_case {
        const char* what;
        unsigned between;     // other phones' look-ups after the first
        bool first_reused;
    } cases[] = {
        {"a few between", 10, true},
        {"the whole window between", others, true},
        {"one more than the window", others + 1, false},
    };
    for (const window_case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        find_request_accounts("<sip:41@localhost>;tag=1", "<sip:41@localhost>");
        for (unsigned i = 0; i < c.between; i++)
            find_request_accounts(str(from_of(i).c_str()), "<sip:41@localhost>");
        uint64_t reused = request_accounts_reused;
        // The tags differ from those of the first look-up, as they do between a policy and its
        // request, and must not prevent the reuse.
        request_accounts again = find_request_accounts("<sip:41@localhost>;tag=2", "<sip:41@localhost>;tag=200");
        EXPECT_EQ(request_accounts_reused - reused, c.first_reused ? 1u : 0u);
        EXPECT_EQ(describe(again), "1 1@1 -> 1 1@1 user 41 host localhost");
        // The others' look-ups still kept: the latest of them all.
        reused = request_accounts_reused;
        // With 10 between, all 10 are checked. Once the window is full, one place belongs to 41,
        // looked up again just above, and the check covers the latest others - 1 phones.
        unsigned kept_others = c.between < others ? c.between : others - 1;
        // Starts at the oldest phone to be checked. With others look-ups between, phone 0 is left
        // out; with others + 1, phones 0 and 1. Each look-up here should be a reuse, so the sum
        // must equal kept_others.
        for (unsigned i = c.between - kept_others; i < c.between; i++)
            find_request_accounts(str(from_of(i).c_str()), "<sip:41@localhost>");
        EXPECT_EQ(request_accounts_reused - reused, kept_others);
    }
}

// The texts are compared up to the last ">" after a "<": the To's tag (a new
// one in each answer of the core) and the From's do not count; the display
// name, the URI and a text without brackets do.
TEST_F(request_accounts_kept, only_the_address_part_of_the_texts_counts)
{
    // The rows run in order against one set of kept answers, without a reset, so a row's reused
    // flag depends on the rows before it. The last two differ only in their tag, which counts
    // because the From has no brackets.
    struct text_case {
        const char* from;
        const char* to;
        bool reused;
        const char* answer;
    } cases[] = {
        {"<sip:41@localhost>;tag=1", "<sip:41@localhost>;tag=2", true, "1 1@1 -> 1 1@1 user 41 host localhost"},
        {"\"Ann\" <sip:41@localhost>", "<sip:41@localhost>;tag=3;x=\">\"", false,
         "1 1@1 -> 1 1@1 user 41 host localhost"},
        {"<sip:41@localhost>", "<sip:42@localhost>", false, "1 1@1 -> 1 2@1 user 41 host localhost"},
        {"<sip:41@localhost>", "<sip:41@other.org>", false, "1 1@1 -> 0 0@2 user 41 host localhost"},
        {"sip:41@localhost;tag=4", "<sip:41@localhost>", false, "1 1@1 -> 1 1@1 user 41 host localhost"},
        {"sip:41@localhost;tag=5", "<sip:41@localhost>", false, "1 1@1 -> 1 1@1 user 41 host localhost"},
    };
    // Puts in the answer that the first row, with other tags, is expected to reuse.
    find_request_accounts("<sip:41@localhost>", "<sip:41@localhost>");
    for (const text_case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.to);
        uint64_t reused = request_accounts_reused;
        request_accounts a = find_request_accounts(c.from, c.to);
        EXPECT_EQ(request_accounts_reused, reused + (c.reused ? 1 : 0));
        EXPECT_EQ(describe(a), c.answer);
        // Reused or not, the answer must equal a direct look-up of the same texts.
        EXPECT_EQ(describe(a), describe(look_up_request_accounts(c.from, c.to)));
    }
}

// The policy, a change, then the request: the request is answered as the
// tables stand then, and the policy always gives the password stored now.
TEST_F(request_accounts_kept, the_request_after_the_policy_sees_changes_made_between)
{
    // A policy, a change, the request, then the policy again. The code is the one the request is
    // answered with; an empty password_after means that the second policy finds no password to
    // give.
    struct flow_case {
        const char* what;
        std::function<void()> between;
        int code;
        const char* password_after;
        int reused;   // kept answers the request took
    } cases[] = {
        {"nothing changed", [] {}, 200, "pw41", 1},
        {"the password changed", [] { extensions.set(1, column::password, "fresh", false, false); }, 200, "fresh", 1},
        {"the account disabled", [] { users.set(1, column::disabled, "true", false, false); }, 404, "", 0},
        {"the account renamed", [] { user_alias.set(1, column::name, "44", false, false); }, 404, "", 0},
    };
    for (const flow_case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Kept for both policy calls of the round, so the second asks with the same texts as the
        // first and only the tables can make its answer differ.
        register_policy_event policy;
        policy.call_id = "c1";
        policy.from = "<sip:41@localhost>;tag=1";
        policy.to = "<sip:41@localhost>;tag=401";
        answer_register_policy(policy);
        ASSERT_EQ(policies.size(), 1u);
        EXPECT_EQ(policies[0].password, "pw41");
        c.between();
        // Taken after the first policy, so the difference counts only the reuse made by the
        // request itself.
        uint64_t reused = request_accounts_reused;
        // The core's To carries the tag of its answer, a new one each time.
        process_register_request(request("<sip:41@localhost>;tag=1", "<sip:41@localhost>;tag=200"));
        // A changed password still allows the reuse, while a disabled or renamed account forces a
        // new look-up and ends in 404.
        EXPECT_EQ(request_accounts_reused - reused, (uint64_t)c.reused);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].code, c.code);
        answer_register_policy(policy);
        // The second policy is answered even when the account can no longer be found; what changes
        // is the password it carries. After the password change it must be "fresh", although the
        // accounts may come from a kept answer.
        ASSERT_EQ(policies.size(), 2u);
        EXPECT_EQ(policies[1].password, c.password_after);
    }
}

}  // namespace request_accounts_test
