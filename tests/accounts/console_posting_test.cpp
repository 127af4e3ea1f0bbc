// What reaches the web console through its posting table: a DND change and
// the call, orbit and call-state posts, each in the account's domain with its
// kind; nothing while the console is switched off or an entry is empty.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "accounts/console_posting_hooks.h"
#include "accounts/extension_fields.h"
#include "accounts_fixture.h"
#include "db/column_names.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "tests/common/call_recorder.h"
#include "tests/common/console_recorder.h"

namespace console_posting_test {

// Triggers console posts through set_extension_field and the post_console functions and reads what
// comes out of console_postings, a global table of replaceable entries that build and deliver
// them. record_console_entries fills the table with recording entries, and a test may then replace
// or empty single ones. A recorded post reads as account, domain, kind and, in brackets, the
// content. The table and the console setting are global, so SetUp puts both into a known state and
// TearDown empties the table before the base class cleans up.
class console_posting : public accounts_test {
protected:
    void SetUp() override
    {
        accounts_test::SetUp();
        load();
        record_console_entries();
        // The posts depend on this setting, so it is set explicitly rather than left to a default.
        set_setting_raw(setting_web_console_disabled, str("false"));
    }
    void TearDown() override
    {
        console_postings = console_posting_hooks{};
        accounts_test::TearDown();
    }
};

// One case: prepare alters the table or the setting, act triggers the posts, and posted is the
// complete expected output with a newline after each post, empty when nothing may be posted.
struct posting_case {
    const char* why;
    std::function<void()> prepare;    // after the recorder is in
    std::function<void()> act;
    const char* posted;
};

void no_change() {}
void console_off() { set_setting_raw(setting_web_console_disabled, str("true")); }

TEST_F(console_posting, each_post_reaches_the_table_with_its_account_domain_and_kind)
{
    // Empty content is treated differently by kind: an empty extension update is dropped, while an
    // orbit is posted with empty brackets.
    const posting_case cases[] = {
        {"a DND change: the extension update", no_change, [] { set_extension_field(1, column::dnd, "true"); },
         "1 1 extensions [extension 1 dnd true]\n"},
        {"in the account's own domain", no_change, [] { set_extension_field(3, column::dnd, "true"); },
         "3 3 extensions [extension 3 dnd true]\n"},
        {"another column posts nothing", no_change, [] { set_extension_field(1, column::cfr, "4000"); }, ""},
        {"an empty extension update posts nothing",
         [] { console_postings.build_console_extension_update = [](int, const str&, const str&) { return str(); }; },
         [] { post_console_extension_update(1, "REGISTER", "true"); }, ""},
        {"a leg's call element", no_change, [] { post_console_call_update(1, 5, 6, true); },
         "1 1 calls [call 1 5 6 in]\n"},
        {"an orbit: its empty update under kind orbit", no_change, [] { post_console_orbit_update(3, 5, 6); },
         "3 3 orbit []\n"},
        {"no orbit account, no post", no_change, [] { post_console_orbit_update(0, 0, 0); }, ""},
        {"the console switched off", console_off,
         [] {
             // All three kinds are tried in one case, so a single post from one of them fails it.
             set_extension_field(1, column::dnd, "true");
             post_console_call_update(1, 5, 6, false);
             post_console_orbit_update(3, 0, 0);
         },
         ""},
        {"an empty builder entry posts nothing",
         [] {
             // Here the builders themselves are missing; the earlier case has a builder that
             // returns an empty text.
             console_postings.build_console_extension_update = nullptr;
             console_postings.build_console_call_update = nullptr;
             console_postings.build_console_orbit_update = nullptr;
         },
         [] {
             set_extension_field(1, column::dnd, "true");
             post_console_call_update(1, 5, 6, false);
             post_console_orbit_update(3, 0, 0);
         },
         ""},
    };
    for (const posting_case& c : cases) {
        // Puts dnd back so that "true" is a change again in each case. This can post by itself, so
        // it comes before the recorder is set up afresh.
        set_extension_field(1, column::dnd, "false");
        set_extension_field(3, column::dnd, "false");
        // Also restores entries that an earlier case replaced or emptied.
        record_console_entries();
        set_setting_raw(setting_web_console_disabled, str("false"));
        // Has to follow the two resets above, which would otherwise undo what the case prepares.
        c.prepare();
        c.act();
        std::string posted;
        for (const std::string& line : console_recorder::posted())
            posted += line + "\n";
        EXPECT_EQ(posted, c.posted) << c.why;
    }
}

// A registration or a call changes an account all the time: with nobody
// watching it nothing is built, and once a console watches it the posts come.
TEST_F(console_posting, an_account_nobody_watches_gets_nothing_built)
{
    // Static so that the lambda below can use it without a capture. It therefore outlives the test
    // body and is cleared before use.
    static std::vector<std::pair<int, int>> asked;
    asked.clear();
    console_postings.is_watched = [](int account_id, int domain_id) {
        asked.emplace_back(account_id, domain_id);
        return account_id == 3;
    };
    set_extension_field(1, column::dnd, "true");
    post_console_call_update(1, 5, 6, false);
    post_console_orbit_update(1, 0, 0);
    // Counts calls of the builder, not posts: for an unwatched account the work of building must
    // be skipped as well.
    EXPECT_EQ(count_logged(recorded_call_line("build_console_call_update")), 0);
    EXPECT_TRUE(console_recorder::posts.empty());
    // Each of the three actions asks once, with account 1 and its domain 1.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, 1}, {1, 1}, {1, 1}}));

    // Account 3 is the one is_watched accepts, so the same kinds of change now arrive, in the
    // order they were made.
    set_extension_field(3, column::dnd, "true");
    post_console_call_update(3, 5, 6, true);
    EXPECT_EQ(console_recorder::posted(), (std::vector<std::string>{"3 3 extensions [extension 3 dnd true]",
                                                                    "3 3 calls [call 3 5 6 in]"}));
}

TEST_F(console_posting, an_empty_post_entry_builds_nothing)
{
    // Without an entry to deliver a post, the call builder must not run either, which the count of
    // 0 below checks.
    console_postings.post_state_change = nullptr;
    set_extension_field(1, column::dnd, "true");
    post_console_call_update(1, 5, 6, false);
    post_console_orbit_update(3, 0, 0);
    EXPECT_EQ(count_logged(recorded_call_line("build_console_call_update")), 0);
    EXPECT_TRUE(console_recorder::posts.empty());
}

TEST_F(console_posting, the_call_state_token_counts_the_changes_through_the_table)
{
    EXPECT_EQ(text_of(console_call_state_token()), "0");
    post_console_call_state_change();
    post_console_call_state_change();
    // The token is the number of changes as text: two posts take it from "0" to "2".
    EXPECT_EQ(text_of(console_call_state_token()), "2");

    // Emptying the table removes the token entry and the wake-up together, so the next change must
    // reach nobody.
    console_postings = console_posting_hooks{};
    post_console_call_state_change();
    EXPECT_EQ(text_of(console_call_state_token()), "0") << "an empty table: no token, no wake-up";
    // The recorder keeps its own count, which stays at 2 because the third change did not get
    // through.
    EXPECT_EQ(console_recorder::call_state_changes, 2);
}

}  // namespace console_posting_test
