// Creating and renaming accounts: quotas, the name list, names already held,
// the outcome flags, and that a refusal writes nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "accounts/account_create.h"
#include "accounts/trunk_setup_hooks.h"
#include "accounts_fixture.h"
#include "db/column_names.h"

namespace account_create_test {

// Checks create_account() through its return value, the flags it leaves in the session, the log
// and the stored rows. create() puts the id and domain into the session variables: an empty id
// asks for a new account, a given one renames that account. The variables outlive a call, so tests
// clear them before a further call whose flags they check. Trunk setups are caught by a hook that
// fills this list, which SetUp() empties.
std::vector<int> trunks_sent;

void record_trunk_setup(int trunk_id)
{
    trunks_sent.push_back(trunk_id);
}

class account_create : public accounts_test {
protected:
    http_session session;

    void SetUp() override
    {
        accounts_test::SetUp();
        // Two trunks of other.net, which every new account there sends again.
        write_row("trunks", 1, {{"name", "one"}, {"domain", "3"}});
        write_row("trunks", 2, {{"name", "two"}, {"domain", "3"}});
        load();
        // Most tests run at level 1, where an existing account may not take a new global number.
        // Tests that need level 0 set it themselves.
        session.level = 1;
        trunks_sent.clear();
        trunk_setup_calls.send_trunk_setup = record_trunk_setup;
    }

    void TearDown() override
    {
        // The hook lives outside the fixture, so without this reset later tests would still call
        // the recorder.
        trunk_setup_calls.send_trunk_setup = nullptr;
        accounts_test::TearDown();
    }

    int create(const char* id, const char* domain, std::vector<str> names, const char* type = "extensions")
    {
        session.variables["id"] = id;
        session.variables["domain"] = domain;
        return create_account(session, names, type);
    }

    std::vector<std::string> names_of(int account_id)
    {
        std::vector<std::string> out;
        for (int row : user_alias.select_rows(column::user, str(account_id, 0), 100, 0, false))
            out.push_back(text_of(user_alias.get(row, column::name)));
        return out;
    }

    std::string flag(const char* name) { return text_of(session.variables[name]); }
};

TEST_F(account_create, word_and_number_under_the_extension_quota)
{
    // The blanks check that the quota is read in spite of them. With one extension present, a
    // limit of 2 leaves one place: the account with Alice and 40 takes it, as two names still make
    // one extension, and bob is refused.
    domains.set(3, column::max_extensions, " 2 ", false, false);   // other.net has one extension
    int account = create("", "3", {"Alice", "40"});
    ASSERT_NE(account, 0);
    // This line is logged although the account is created, so it does not mean a refusal.
    EXPECT_EQ(count_logged("Create User: Invalid username Alice"), 1);
    EXPECT_EQ(flag("user_created"), "true");
    EXPECT_EQ(flag("user_primary"), "Alice");
    EXPECT_EQ(names_of(account), (std::vector<std::string>{"Alice", "40"}));
    EXPECT_EQ(text_of(users.get(account, column::type)), "extensions");
    EXPECT_EQ(text_of(users.get(account, column::domain)), "3");
    // The account's `alias` holds the row id of its primary name, hence the second lookup.
    EXPECT_EQ(text_of(user_alias.get(users.get(account, column::alias).to_int(), column::display)), "Alice");
    // Sorted because the order of the setups is not part of the check, only that each trunk
    // appears once.
    std::sort(trunks_sent.begin(), trunks_sent.end());
    EXPECT_EQ(trunks_sent, (std::vector<int>{1, 2})) << "both trunks of other.net, once each";
    EXPECT_EQ(domain_alias_index[3].size(), 3u) << "carol, 40 and Alice";

    // Drops the flags of the first call, so that the next check sees only what the refused call
    // sets.
    session.variables.clear();
    EXPECT_EQ(create("", "3", {"bob"}), 0) << "the domain is full now";
    EXPECT_EQ(flag("no_more_dom_extensions"), "true");
    EXPECT_EQ(count_logged("Create User: Domain other.net does not permit more extensions"), 1);
}

TEST_F(account_create, number_typed_twice_gives_two_aliases)
{
    // "4-0" loses its separator and equals "40". A repeat inside one request is not treated as a
    // name already in use, and both rows are kept.
    int account = create("", "3", {"40", "4-0"});
    ASSERT_NE(account, 0);
    EXPECT_EQ(names_of(account), (std::vector<std::string>{"40", "40"}));
}

TEST_F(account_create, account_quota_refuses_new_accounts_only)
{
    // A limit of "0" means no new accounts, not an unlimited number. The type "hunts" shows that
    // this quota is not just for extensions.
    domains.set(3, column::max_accounts, "0", false, false);
    int users_before = users.row_count();
    EXPECT_EQ(create("", "3", {"dave"}, "hunts"), 0);
    EXPECT_EQ(flag("no_more_dom_accounts"), "true");
    EXPECT_EQ(users.row_count(), users_before);
    session.variables.clear();
    // The given id makes this a rename, which adds no account and so passes the same limit.
    EXPECT_EQ(create("3", "3", {"carol", "caroline"}), 3) << "a full domain still renames its accounts";
    EXPECT_EQ(names_of(3), (std::vector<std::string>{"carol", "caroline"}));
}

TEST_F(account_create, refusals_write_nothing)
{
    struct case_t {
        const char* why;
        const char* id;
        const char* domain;
        std::vector<str> names;
        const char* type;
        int level;
        // Null for refusals that report through the log alone; the flag check is then skipped.
        const char* flag;       // set to "true", or null
        const char* log;
    };
    // In the first case "dave" is free and only "carol" is taken, yet the whole request must fail,
    // with no account left holding the free name.
    const case_t cases[] = {
        {"a disabled account's name is taken", "", "1", {"dave", "carol"}, "extensions", 1, "user_exists",
         "Create User: The name carol is already in use"},
        {"a global number is held in any domain", "", "3", {"+12125550199"}, "extensions", 1, "user_exists",
         "Create User: The name +12125550199 is already in use"},
        {"a free global number for an existing account", "1", "1", {"alice", "+4930555"}, "extensions", 1,
         "user_exists", "No permission to setup +4930555"},
        {"separators only", "", "1", {"--", " ", "()"}, "extensions", 1, nullptr, "No username provided"},
        {"no names", "", "1", {}, "extensions", 1, nullptr, "No username provided"},
        {"an unknown type", "", "1", {"dave"}, "foo", 0, "invalid_user_type",
         "Create User: Trying to create invalid type(foo)"},
    };
    for (const case_t& c : cases) {
        session.variables.clear();
        session.level = c.level;
        int users_before = users.row_count();
        int aliases_before = user_alias.row_count();
        // The log builds up over the cases, so the check is for one line more than before. "No
        // username provided" is expected twice: the count goes from 0 to 1, then from 1 to 2.
        int lines_before = count_logged(c.log);
        EXPECT_EQ(create(c.id, c.domain, c.names, c.type), 0) << c.why;
        EXPECT_EQ(count_logged(c.log), lines_before + 1) << c.why;
        if (c.flag) {
            EXPECT_EQ(flag(c.flag), "true") << c.why;
        }
        EXPECT_EQ(flag("user_created"), "") << c.why;
        EXPECT_EQ(users.row_count(), users_before) << c.why;
        EXPECT_EQ(user_alias.row_count(), aliases_before) << c.why;
    }
    // Account 1 was the target of the refused rename. Its old names must still be there, so they
    // may not be deleted before the new ones have been accepted.
    std::vector<std::string> kept = names_of(1);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"41", "alice"}));
}

TEST_F(account_create, system_administrator_may_add_a_free_global_number)
{
    // The same request is refused at level 1 in refusals_write_nothing.
    session.level = 0;
    EXPECT_EQ(create("1", "1", {"alice", "+4930555"}), 1);
    EXPECT_EQ(names_of(1), (std::vector<std::string>{"alice", "+4930555"}));
    session.level = 1;
    session.variables.clear();
    // Uses another number because +4930555 now belongs to account 1. The level 1 limit applies to
    // existing accounts, not to new ones.
    EXPECT_NE(create("", "1", {"+4930556"}), 0) << "a new account may take a free global number";
}

TEST_F(account_create, resaving_own_names_gives_new_alias_rows)
{
    // New rows are numbered from 14, so a primary alias above 13 proves that the names were
    // written again rather than kept.
    user_alias.next_id = 14;   // as index.txt keeps it in a running system
    EXPECT_EQ(create("1", "1", {"alice", "41"}), 1);
    EXPECT_EQ(names_of(1), (std::vector<std::string>{"alice", "41"}));
    EXPECT_GT(users.get(1, column::alias).to_int(), 13) << "the primary alias is a new row";
    EXPECT_FALSE(user_alias.has_row(1));
    EXPECT_EQ(count_logged("User with id 1 already exists, delete aliases"), 2);
}

TEST_F(account_create, typed_numbers_are_stored_in_global_form)
{
    // In this domain the leading 0 gives way to +49 and the blanks go: 030 555 1234 becomes
    // +49305551234.
    int account = create("", "1", {"030 555 1234"});
    ASSERT_NE(account, 0);
    EXPECT_EQ(names_of(account), (std::vector<std::string>{"+49305551234"}));
}

}  // namespace account_create_test
