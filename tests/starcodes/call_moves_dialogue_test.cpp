// The group redirection code and the codes that move calls, driven by their
// events: the `flag` and `night` words of a group set, changed and cleared
// through the dialogue, refusals without `predir`; a conference room found
// or not; a transfer, the cell-phone code and barge-in, teach and listen
// refused (each logged) or, for an intercept, handed to the intercept.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "calls/conference_script_hooks.h"
#include "calls/park_pickup_hooks.h"
#include "db/column_names.h"
#include "starcode_fixture.h"

namespace call_moves_dialogue_test {

// Adds an IVR node and a conference room to the base fixture's accounts, so that the codes can
// also be dialled at numbers of the wrong kind. Tests swap entries of the two global hook sets for
// their own lambdas; TearDown puts back default ones, or a lambda would still answer in the next
// test.
class call_moves : public starcode_test {
protected:
    void SetUp() override
    {
        starcode_test::SetUp();
        add_account(18, 1, "600", "ivrnodes", 6);
        add_account(22, 1, "300", "conferences", 7);
        rebuild_all_domain_indexes();
    }
    void TearDown() override
    {
        park_pickup_calls = park_pickup_hooks();
        conference_script = conference_script_hooks();
        starcode_test::TearDown();
    }

    // Sends one key event per character, so "400#" makes four calls of starcode_dtmf. An empty
    // sequence sends nothing, which the refusal rows use to stop after dialling.
    void keys(const char* sequence)
    {
        for (const char* k = sequence; *k; k++)
            starcode_dtmf(call, str(k, 1));
    }
};

TEST_F(call_moves, a_group_redirection_puts_its_words_before_the_old_ones_and_clearing_restores_them)
{
    // The caller may change 700 and nothing else, so "*80" without a number can reach this one
    // group.
    extensions.set(1, column::predir, "700", false, false);
    attendants.set(4, column::flag, "sales", false, false);
    attendants.set(4, column::night, "9", false, false);
    struct redirect_case {
        const char* dialled;
        const char* typed;
        const char* word;
        const char* flag;
        const char* night;
    };
    // The rows run in order on the same attendant row, each starting from what the last one left.
    // "400#" turns "9" into "400 9"; "500#" then gives "500 9", not "500 400 9", because the old
    // target is replaced; "*" takes off the added words and leaves "sales" and "9".
    const redirect_case cases[] = {
        {"*80700", "400#", "cfae2", "#t sales", "400 9"},
        {"*80700", "500#", "cfae2", "#t sales", "500 9"},
        {"*80", "*", "cfad", "sales", "9"},
        // Every group the caller may change: the attendant only.
        {"*80", "200#", "cfae2", "#t sales", "200 9"},
        {"*80700", "*", "cfad", "sales", "9"},
        // Nothing to clear: the group still counts as changeable.
        {"*80700", "*", "cfad", "sales", "9"},
    };
    for (const redirect_case& c : cases) {
        dial(c.dialled);
        EXPECT_EQ(word(), "cfaa") << c.dialled << " " << c.typed;
        keys(c.typed);
        EXPECT_EQ(word(), c.word) << c.dialled << " " << c.typed;
        EXPECT_EQ(cell(attendants, 4, "flag"), c.flag) << c.dialled << " " << c.typed;
        EXPECT_EQ(cell(attendants, 4, "night"), c.night) << c.dialled << " " << c.typed;
    }
    // The log tells a first target from a changed one. Three rows press "*", but only two find a
    // redirection to remove, so the last one adds no "Clearing" line.
    EXPECT_EQ(count_lines("Setting redirection for 700 in domain example.org to 400"), 1);
    EXPECT_EQ(count_lines("Changing redirection for 700 in domain example.org to 500"), 1);
    EXPECT_EQ(count_lines("Clearing redirection for 700 in domain example.org"), 2);
}

TEST_F(call_moves, a_group_redirection_is_refused_without_predir_or_for_another_kind_of_account)
{
    struct refused_case {
        const char* what;
        const char* predir;
        const char* dialled;
        const char* typed;
        const char* word;
    };
    // The first three rows type nothing, so dialling alone must refuse them. The last has a
    // `predir` that names another number and is judged after "400#".
    const refused_case cases[] = {
        {"no predir", "", "*80700", "", "unavail"},
        {"an ivr node", "*", "*80600", "", "unavail"},
        {"no such account", "*", "*80999", "", "unavail"},
        {"predir not naming it", "500", "*80700", "400#", "not_allowed"},
    };
    for (const refused_case& c : cases) {
        extensions.set(1, column::predir, c.predir, false, false);
        std::vector<std::string> files = dial(c.dialled);
        keys(c.typed);
        EXPECT_EQ(word(), c.word) << c.what;
        // The ASSERT keeps back() from being called on an empty vector.
        if (std::string(c.word) == "unavail") {
            ASSERT_FALSE(files.empty()) << c.what;
            EXPECT_EQ(files.back(), "audio_en/code_unavailable.wav") << c.what;
        }
        EXPECT_EQ(cell(attendants, 4, "flag"), "") << c.what;
    }
}

TEST_F(call_moves, the_conference_code_needs_an_open_room_and_joins_the_callers_mixer)
{
    // Static because a lambda without captures can't reach an ordinary local. It outlives the test
    // body, hence the clear() before use.
    static std::vector<std::pair<int, int>> joined;
    joined.clear();
    conference_script.join_room = [](int call_object, int account) { joined.push_back({call_object, account}); };
    dial("*53");
    EXPECT_EQ(word(), "unavail");
    EXPECT_EQ(count_lines("Conference: No suitable conference room found"), 1);
    EXPECT_TRUE(joined.empty());

    // Room 300 existed for the first "*53" too; its type is the only thing changed before the same
    // code succeeds.
    conferences.set(7, column::type, "open", false, false);
    dial("*53");
    EXPECT_EQ(cell(cobjs, call, "type"), "conference");
    EXPECT_EQ(word(), "");
    ASSERT_EQ(joined.size(), 1u);
    // The hook gets account 11, not the 22 under which SetUp added the room.
    EXPECT_EQ(joined[0], std::make_pair(call, 11));
    dial("*53300");
    EXPECT_EQ(cell(cobjs, call, "type"), "conference");
    dial("*53700");
    EXPECT_EQ(word(), "unavail");
    // One join came from "*53" and one from "*53300". 700 is an attendant, not a room, and adds
    // none.
    EXPECT_EQ(joined.size(), 2u);
}

TEST_F(call_moves, transfer_cell_phone_and_intercepts_log_each_refusal)
{
    park_pickup_calls.find_held_leg_of_account = [](int) { return 0; };
    struct refused_case {
        const char* dialled;
        const char* column;   // the caller's permission column set to "*"
        const char* logged;   // "" when nothing is logged
    };
    // The two "*81200" rows differ only in the permission: without it the refusal is logged as
    // such, with it the search for a call is what fails.
    const refused_case cases[] = {
        {"*77", "", "Transfer: No destination behind the code"},
        {"*77300", "", ""},
        {"*52", "", ""},
        {"*81999", "barge", "Call barge in to 999 failed, user not found"},
        {"*81200", "", "Call barge in to 200 failed, permission denied"},
        {"*81200", "barge", "Call barge in: No call found"},
        {"*82200", "", "Teach to 200 failed, permission denied"},
        {"*83200", "listen", "Listen: No call found"},
    };
    for (const refused_case& c : cases) {
        // Writes all three columns on each pass, "*" in the named one and empty in the others, so
        // a right granted by one row can't help the next.
        for (const char* column : {"barge", "teach", "listen"})
            extensions.set(1, column, std::string(c.column) == column ? "*" : "", false, false);
        // The log keeps growing over the rows and may already hold the same text, so the check is
        // for one more line than before.
        int before = *c.logged ? count_lines(c.logged) : 0;
        std::vector<std::string> files = dial(c.dialled);
        EXPECT_EQ(word(), "unavail") << c.dialled;
        EXPECT_EQ(files, std::vector<std::string>{"audio_en/code_unavailable.wav"}) << c.dialled;
        if (*c.logged) {
            EXPECT_EQ(count_lines(c.logged), before + 1) << c.dialled;
        }
    }
}

TEST_F(call_moves, an_admitted_listen_hands_the_caller_to_the_intercept_without_a_prompt)
{
    static int target_leg = 0;
    static std::string mode;
    park_pickup_calls.intercept_call = [](int target, int, const str& m) {
        target_leg = target;
        mode = std::string(m.data(), m.length());
        return true;
    };
    // This leg is the call to be found. Without one, "*83200" ends in "Listen: No call found", as
    // in the refusals above.
    int other = new_leg(true, "77", "sip-77", "<sip:200@example.org>", "<sip:1@example.org>", 0, false);
    legs.set(other, column::ext, "13", false, false);
    extensions.set(1, column::listen, "200", false, false);
    std::vector<std::string> files = dial("*83200");
    EXPECT_EQ(word(), "tap");
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(target_leg, other);
    EXPECT_EQ(mode, "listen");
}

}  // namespace call_moves_dialogue_test
