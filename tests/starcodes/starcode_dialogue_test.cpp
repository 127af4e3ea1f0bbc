// The star-code dialogues driven by their events: the forwarding number
// typed after the code (its prompts, the looped noise, "#" and "*"), the
// intercom extension (admitted, refused, unknown, another kind of account),
// unknown state words and keys that are not one character.
#include <gtest/gtest.h>

#include "starcode_fixture.h"

#include "db/column_names.h"

namespace starcode_dialogue_test {

// Plays the part of the caller against the star-code script: dial opens a call, starcode_eof
// reports that a prompt has ended and starcode_dtmf that a key was pressed. After an event the
// tests compare three things: the files queued for playing, the state word in the call's row and
// the forwarding columns of the extension. Reading the files with played() also empties the queue,
// so a check sees just what happened since the previous look, and the order of events and looks
// matters.
class starcode_dialogue : public starcode_test {
protected:
    // "*71" dialled and its prompts played out: the state "cfae1" with the
    // looped noise.
    void reach_forward_number_entry()
    {
        // dial already takes the first prompt off the queue, so the loop below needs one
        // end-of-file event for each of the four that follow.
        std::vector<std::string> files = dial("*71");
        const std::vector<std::string> expected = {"audio_en/code_cfae.wav", "audio_en/code_cf1.wav", "space10",
                                                   "audio_en/mb_to_delete.wav", "audio_en/bi_press_star.wav"};
        for (size_t i = 1; i < expected.size(); i++) {
            starcode_eof(call);
            std::vector<std::string> next = played();
            files.insert(files.end(), next.begin(), next.end());
        }
        ASSERT_EQ(files.size(), expected.size());
        // The folder is cut off before comparing: "audio_en/code_cf1.wav" is looked for as
        // "code_cf1.wav". "space10" has no slash, so find gives npos, npos + 1 wraps to 0 and the
        // whole text is used.
        for (size_t i = 0; i < expected.size(); i++)
            EXPECT_NE(files[i].find(expected[i].substr(expected[i].find('/') + 1)), std::string::npos)
                << i << " " << files[i];
        // The end of the fifth prompt starts the noise and moves the word on from "cfae" to
        // "cfae1".
        starcode_eof(call);
        std::vector<bool> loops;
        EXPECT_EQ(played(&loops), std::vector<std::string>{"audio_moh/noise.wav"});
        EXPECT_EQ(loops, std::vector<bool>{true});
        EXPECT_EQ(word(), "cfae1");
    }

    // Sends one event per character, because the script takes no key of two characters.
    void keys(const char* sequence)
    {
        for (const char* k = sequence; *k; k++)
            starcode_dtmf(call, str(k, 1));
    }
};

TEST_F(starcode_dialogue, a_forwarding_number_typed_and_confirmed_with_pound_is_stored_and_said)
{
    reach_forward_number_entry();
    keys("123");
    // Digits alone queue no file and leave the column as it was; the number is written at "#".
    EXPECT_TRUE(played().empty());
    EXPECT_EQ(feature("cfa"), "");
    keys("#");
    EXPECT_EQ(feature("cfa"), "123");
    EXPECT_EQ(word(), "cfae2");
    EXPECT_EQ(starcode_status_notices(), std::vector<int>{11});
    EXPECT_EQ(played(), std::vector<std::string>{"audio_en/code_cf2.wav"});
    // The first file is already playing; `if` holds those still to come, one per digit of 123.
    EXPECT_EQ(cell(cobjs, call, "if"), "$a/bi_1.wav $a/bi_2.wav $a/bi_3.wav");
}

TEST_F(starcode_dialogue, star_before_any_digit_clears_the_forwarding_and_after_digits_only_the_digits)
{
    extensions.set(1, column::cfa, "777", false, false);
    reach_forward_number_entry();
    // "*" drops the 1 and 2 but keeps the call in number entry, so 4 starts a new number and "#"
    // stores "4" over the 777.
    keys("12*4#");
    EXPECT_EQ(feature("cfa"), "4");
    EXPECT_EQ(word(), "cfae2");

    // This second call starts with "4" stored, so the empty column below is the work of "*" alone.
    reach_forward_number_entry();
    keys("*");
    EXPECT_EQ(feature("cfa"), "");
    EXPECT_EQ(word(), "cfad");
    EXPECT_EQ(played(), std::vector<std::string>{"audio_en/code_cfad.wav"});
    starcode_eof(call);
    EXPECT_EQ(played(), std::vector<std::string>{"end 486"});
}

TEST_F(starcode_dialogue, the_first_digit_during_the_question_stops_it_and_waits_for_pound)
{
    struct forward_case {
        const char* code;
        const char* column;
        const char* waiting;
        const char* done;
        const char* said;
    };
    const forward_case cases[] = {
        {"*71", "cfa", "cfae1", "cfae2", "audio_en/code_cf2.wav"},
        {"*73", "cfb", "cfbe1", "cfbe2", "audio_en/code_cf3.wav"},
        {"*75", "cfn", "cfne1", "cfne2", "audio_en/code_cf4.wav"},
    };
    for (const forward_case& c : cases) {
        dial(c.code);
        // The key comes while the question still plays: the prompt is stopped with "end 200" and
        // the word goes straight to the waiting state, without the noise.
        keys("5");
        EXPECT_EQ(word(), c.waiting) << c.code;
        EXPECT_EQ(played(), std::vector<std::string>{"end 200"}) << c.code;
        // The digit that stopped the question counts as part of the number, so 5 and then 5 give
        // "55".
        keys("5#");
        EXPECT_EQ(feature(c.column), "55") << c.code;
        EXPECT_EQ(word(), c.done) << c.code;
        EXPECT_EQ(played(), std::vector<std::string>{c.said}) << c.code;
    }
    // "*" during the question of forward-on-busy clears it.
    extensions.set(1, column::cfb, "9", false, false);
    dial("*73");
    keys("*");
    EXPECT_EQ(feature("cfb"), "");
    EXPECT_EQ(word(), "cfbd");
}

TEST_F(starcode_dialogue, an_intercom_extension_rings_only_when_the_callers_picom_admits_it)
{
    struct intercom_case {
        const char* what;
        const char* picom;
        const char* typed;
        const char* word;        // "" when the call went to the attendant
        const char* type;
    };
    // 200 passes as itself and within 150-250, but not with 300 or an empty picom. With "*" the
    // outcome hangs on the typed text: "99" is refused at once, while "20" may still grow into 200
    // and leaves the word at "ie".
    const intercom_case cases[] = {
        {"admitted", "200", "200", "", "attendant"},
        {"admitted by a range", "150-250", "200", "", "attendant"},
        {"not admitted", "300", "200", "not_allowed", "starcode"},
        {"empty picom", "", "200", "not_allowed", "starcode"},
        {"no alias begins with it", "*", "99", "not_exist", "starcode"},
        {"a hunt group waits", "*", "500", "ie", "starcode"},
        {"a prefix of a name waits", "*", "20", "ie", "starcode"},
    };
    for (const intercom_case& c : cases) {
        extensions.set(1, column::picom, c.picom, false, false);
        dial("*90");
        EXPECT_EQ(word(), "ie") << c.what;
        keys(c.typed);
        EXPECT_EQ(cell(cobjs, call, "type"), c.type) << c.what;
        // An admitted call has left the script, so its rows are checked by the type alone.
        if (*c.word) {
            EXPECT_EQ(word(), c.word) << c.what;
        }
        std::vector<std::string> files = played();
        ASSERT_FALSE(files.empty()) << c.what;
        EXPECT_EQ(files[0], "end 200") << c.what;
        // The refusal prompt is the last file, since "end 200" for the stopped question comes
        // before it.
        if (std::string(c.word) == "not_allowed") {
            EXPECT_EQ(files.back(), "audio_en/ex_permission.wav") << c.what;
        }
        if (std::string(c.word) == "not_exist") {
            EXPECT_EQ(files.back(), "audio_en/aa_not_existing.wav") << c.what;
        }
    }
}

TEST_F(starcode_dialogue, the_intercom_question_repeats_and_pound_or_star_start_it_again)
{
    dial("*90");
    starcode_eof(call);
    EXPECT_EQ(played(), std::vector<std::string>{"space50"});
    starcode_eof(call);
    EXPECT_EQ(played(), std::vector<std::string>{"audio_en/aa_enter_extension_number.wav"});
    keys("2");
    // Throws away what the key 2 queued, so that the last check sees only the question started by
    // "#".
    played();
    keys("#");
    EXPECT_EQ(cell(cobjs, call, "i1"), "");
    EXPECT_EQ(word(), "ie");
    EXPECT_EQ(played(), std::vector<std::string>{"audio_en/aa_enter_extension_number.wav"});
}

TEST_F(starcode_dialogue, an_unknown_state_says_unavailable_and_ends_the_call)
{
    make_call();
    {
        starcode script(call);
        script.enter_state("no_such_state");
    }
    EXPECT_EQ(played(), std::vector<std::string>{"audio_en/code_unavailable.wav"});
    starcode_eof(call);
    EXPECT_EQ(played(), std::vector<std::string>{"end 486"});
}

TEST_F(starcode_dialogue, a_key_of_two_characters_changes_nothing)
{
    dial("*71");
    // Were this taken as a digit, the word would become "cfae1" and an "end 200" would be queued.
    starcode_dtmf(call, "12");
    EXPECT_EQ(word(), "cfae");
    EXPECT_EQ(cell(cobjs, call, "i1"), "");
    EXPECT_TRUE(played().empty());
    EXPECT_TRUE(starcode_hold(call, true));
}

}  // namespace starcode_dialogue_test
