// The call-handling star codes driven by their events: the recording code
// (the mailbox PIN first, the plan of each kind of recording, who may record
// a group's announcement, the recording started and deleted), the wake-up
// time, hot desking, clean-up, park and retrieve.
#include <gtest/gtest.h>

#include "calls/park_pickup_hooks.h"
#include "db/column_names.h"
#include "settings/settings.h"
#include "starcode_fixture.h"
#include "tests/common/console_recorder.h"

namespace call_handling_dialogue_test {

// Plays star-code dialogues key by key against in-memory tables and checks the state word, the
// call's row, the prompts queued and the account columns written. A test sets its columns first,
// then dials, sends keys and reports finished prompts; each of these steps may move the dialogue
// to another state. The helpers that read prompts and commands also empty them, so a check sees
// just what came since the last look. Park and console hooks are global and have to be put back
// after use.
class call_handling : public starcode_test {
protected:
    void SetUp() override
    {
        // The base fixture comes first and the index rebuild last, so that the numbers added in
        // between can be dialled. The first argument is the account id and the last the row in the
        // named table: 800 is account 17 with row 5 of acds, hence the plan "acds 5
        // recordings/acd9_17.wav".
        starcode_test::SetUp();
        add_account(17, 1, "800", "acds", 5);
        add_account(18, 1, "600", "ivrnodes", 6);
        add_account(19, 1, "201", "extensions", 5);
        add_account(20, 1, "701", "orbits", 1);
        add_account(21, 1, "702", "orbits", 2);
        rebuild_all_domain_indexes();
    }
    void TearDown() override
    {
        // The hooks are global: a lambda left here by one test would answer the park calls of the
        // next.
        park_pickup_calls = park_pickup_hooks();
        starcode_test::TearDown();
    }

    // Each character goes in as a key of its own, so the state can change in the middle of a
    // sequence: in "2004321" the first three keys choose the target and the rest are its PIN.
    void keys(const char* sequence)
    {
        for (const char* k = sequence; *k; k++)
            starcode_dtmf(call, str(k, 1));
    }

    // The prompts of the state played out.
    void play_out(int count)
    {
        // One starcode_eof stands for one prompt played to its end, so the count has to match the
        // prompts of the state. After "*98*3", three bring the beep and a fourth starts the
        // recording.
        for (int i = 0; i < count; i++)
            starcode_eof(call);
    }

    // The bus commands queued since the last look that contain the text.
    std::vector<std::string> commands(const char* part)
    {
        std::vector<std::string> found;
        // Commands that don't match are lost with the rest. To look for two different texts, take
        // the queue once and search the copy.
        for (const std::string& text : take_queued())
            if (text.find(part) != std::string::npos)
                found.push_back(text);
        return found;
    }

    // What i1 holds depends on the state: the keys typed so far while a PIN is asked, the plan in
    // "prerec", the time in "wkc".
    std::string digits() const { return cell(cobjs, call, "i1"); }
};

TEST_F(call_handling, the_recording_code_asks_the_mailbox_pin_first_and_runs_the_code_after_the_right_one)
{
    extensions.set(1, column::mb_pin, "1234", false, false);
    std::vector<std::string> files = dial("*98*3");
    EXPECT_EQ(word(), "pin");
    // The dialled code waits in i2 while i1 collects the PIN, so that it can be run once the PIN
    // is right.
    EXPECT_EQ(cell(cobjs, call, "i2"), "*98*3");
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files[0], "audio_en/ex_enter_access_code.wav");
    keys("1");
    // The first key cuts the question off with "end 200"; the later keys add no second one.
    EXPECT_EQ(played(), std::vector<std::string>{"end 200"});
    keys("234");
    EXPECT_EQ(word(), "prerec");
    EXPECT_EQ(played(), std::vector<std::string>{"audio_en/code_record_start.wav"});
    // The plan reads table, row, file, column, the column's value once recorded and its value
    // after a deletion. No other slot is in use here, so the last part is empty and a trailing
    // blank remains.
    EXPECT_EQ(digits(), "extensions 1 recordings/personal11-3.wav personal_greetings 3 ");

    // A wrong PIN of the right length: the wrong-PIN prompt, then the
    // question again; the first key of the new try stops the prompt.
    dial("*98*3");
    // A PIN is judged as soon as it is as long as mb_pin, with no "#" needed.
    keys("1243");
    EXPECT_EQ(word(), "wrongpin");
    EXPECT_EQ(played(), (std::vector<std::string>{"end 200", "audio_en/mb_wrong_pin.wav"}));
    keys("1");
    EXPECT_EQ(word(), "pin");
    // The key that stops the prompt is also the first digit of the new try, so three more complete
    // it.
    EXPECT_EQ(digits(), "1");
    keys("234");
    EXPECT_EQ(word(), "prerec");

    // The domain asks no PIN.
    domains.set(1, column::mb_enter_pin, "false", false, false);
    dial("*98*3");
    EXPECT_EQ(word(), "prerec");
}

TEST_F(call_handling, three_wrong_pins_in_one_call_play_the_prompt_log_once_and_end_the_call)
{
    struct pin_case {
        const char* what;
        const char* code;
        const char* first_wrong;
        const char* prompt;
    };
    extensions.set(1, column::mb_pin, "1234", false, false);
    // Hot desking checks the PIN of the target, 200 in row 2, and the recording gate that of the
    // caller in row 1.
    extensions.set(2, column::mb_pin, "4321", false, false);
    const pin_case cases[] = {
        {"recording gate", "*98*2", "wrongpin", "audio_en/mb_wrong_pin.wav"},
        {"hot desking", "*70", "cfr6", "audio_en/ex_wrong_pin_try_again.wav"},
    };
    for (const pin_case& c : cases) {
        dial(c.code);
        // Hot desking wants the target before it asks for a PIN; the recording code has asked
        // already.
        if (std::string(c.code) == "*70")
            keys("200");
        // The log keeps the lines of the earlier case, so the check below is on the increase.
        int before = count_lines("wrong PIN 3 times");
        keys("9999");
        EXPECT_EQ(word(), c.first_wrong) << c.what;
        keys("9999");
        EXPECT_EQ(word(), c.first_wrong) << c.what;
        // Drops the prompts of the first two tries, leaving those of the third alone to compare.
        played();
        keys("9999");
        EXPECT_EQ(word(), "pin_refused") << c.what;
        EXPECT_EQ(played(), (std::vector<std::string>{"end 200", c.prompt})) << c.what;
        EXPECT_EQ(count_lines("wrong PIN 3 times"), before + 1) << c.what;
        EXPECT_EQ(cell(cobjs, call, "i1"), "") << c.what;
        // The refusal holds two lists: the end of the prompt brings a pause, and the end of the
        // pause hangs up with 486.
        play_out(2);
        std::vector<std::string> after = played();
        ASSERT_EQ(after.size(), 2u) << c.what;
        EXPECT_EQ(after[0].substr(0, 5), "space") << c.what;
        EXPECT_EQ(after[1], "end 486") << c.what;
    }
    // Neither dialogue got past its PIN, so neither column may have been written.
    EXPECT_EQ(feature("personal_greetings"), "");
    EXPECT_EQ(cell(extensions, 2, "cfr"), "");
}

TEST_F(call_handling, each_kind_of_recording_gets_its_own_plan_and_group_recordings_need_the_admin_rule)
{
    struct plan_case {
        const char* what;
        const char* dialled;
        const char* group_admin;   // `admin` of the group account's row
        const char* caller_admin;  // `admin` of the caller's extension
        const char* word;
        const char* plan;
    };
    // With slots 1 and 4 in use, recording 3 gives "1+3+4" and deleting it "1+4". Slot 9 is out of
    // range and falls back to 1, which is already listed: "1+4" once recorded, "4" after a
    // deletion.
    extensions.set(1, column::personal_greetings, "1 4", false, false);
    // A group's own admin list decides when it isn't empty: "1*" admits 123, while "200 3*"
    // refuses it although the caller's admin is "true". The caller's flag counts just where the
    // group's list is empty.
    const plan_case cases[] = {
        {"own mailbox greeting", "*98", "", "", "mailbox_rec", ""},
        {"personal greeting 3", "*98*3", "", "", "prerec",
         "extensions 1 recordings/personal11-3.wav personal_greetings 1+3+4 1+4"},
        {"personal greeting out of range", "*98*9", "", "", "prerec",
         "extensions 1 recordings/personal11-1.wav personal_greetings 1+4 4"},
        {"attendant, index out of range", "*98700*7", "123", "", "prerec",
         "attendants 4 recordings/att16.wav wavfile"},
        {"attendant index 2", "*98700*2", "1*", "", "prerec", "attendants 4 recordings/att2_16.wav wf2"},
        {"ivr node", "*98600", "123", "", "prerec", "ivrnodes 6 recordings/ivr18.wav wavfile"},
        {"acd index 9", "*98800*9", "123", "", "prerec", "acds 5 recordings/acd9_17.wav wavfile9"},
        {"admin list without the caller", "*98700", "200 3*", "true", "unavail", ""},
        {"empty admin, caller no administrator", "*98700", "", "", "unavail", ""},
        {"empty admin, administrator extension", "*98700", "", "true", "prerec",
         "attendants 4 recordings/att16.wav wavfile"},
        {"an extension is no group", "*98200", "", "true", "unavail", ""},
        {"no such account", "*98999", "", "true", "unavail", ""},
    };
    domains.set(1, column::mb_enter_pin, "false", false, false);
    for (const plan_case& c : cases) {
        // The group's rule goes into all three tables, so a row needn't say which kind of group it
        // dials.
        attendants.set(4, column::admin, c.group_admin, false, false);
        ivrnodes.set(6, column::admin, c.group_admin, false, false);
        acds.set(5, column::admin, c.group_admin, false, false);
        extensions.set(1, column::admin, c.caller_admin, false, false);
        std::vector<std::string> files = dial(c.dialled);
        if (std::string(c.word) == "mailbox_rec") {
            // "*98" alone hands the call over to the mailbox, so there is no star-code word or
            // plan left to compare.
            EXPECT_EQ(cell(cobjs, call, "type"), "mailbox") << c.what;
            continue;
        }
        EXPECT_EQ(word(), c.word) << c.what;
        // An empty plan in the table means that none is checked.
        if (*c.plan) {
            EXPECT_EQ(digits(), c.plan) << c.what;
        }
        if (std::string(c.word) == "unavail") {
            EXPECT_EQ(files, std::vector<std::string>{"audio_en/code_unavailable.wav"}) << c.what;
        }
    }
    // The mailbox switched off: no greeting of it.
    extensions.set(1, column::mb_enable, "false", false, false);
    // Slot 3 gave a plan above; with mb_enable "false" the same code is refused.
    dial("*98*3");
    EXPECT_EQ(word(), "unavail");
}

TEST_F(call_handling, the_beep_starts_the_recording_and_star_deletes_it_and_the_slot)
{
    domains.set(1, column::mb_enter_pin, "false", false, false);
    extensions.set(1, column::personal_greetings, "1", false, false);
    dial("*98*3");
    // dial has already taken the first prompt, so these three ends bring the two hints and the
    // beep.
    play_out(3);
    EXPECT_EQ(played(), (std::vector<std::string>{"audio_en/mb_to_delete.wav", "audio_en/bi_press_star.wav",
                                                  "audio_moh/mb_beep.wav"}));
    // The end of the beep, not its start, begins the recording, which keeps the beep out of the
    // file.
    starcode_eof(call);
    EXPECT_EQ(word(), "record");
    // An empty text matches every command, so this takes the whole queue.
    std::vector<std::string> queued = commands("");
    int recordings = 0;
    for (const std::string& text : queued)
        if (text.find("SetRecording") != std::string::npos) {
            recordings++;
            EXPECT_NE(text.find("recordings/personal11-3.wav"), std::string::npos) << text;
            EXPECT_NE(text.find("prompt"), std::string::npos) << text;
        }
    EXPECT_EQ(recordings, 1);
    // The slot is listed as soon as the recording starts, without waiting for it to end.
    EXPECT_EQ(feature("personal_greetings"), "1 3");

    keys("*");
    EXPECT_EQ(word(), "deleted");
    EXPECT_EQ(feature("personal_greetings"), "1");
    // Taken once and searched for both texts, since a second look would find the queue empty.
    queued = take_queued();
    bool deleted = false;
    bool said = false;
    for (const std::string& text : queued) {
        if (text.find("DeleteFile") != std::string::npos && text.find("personal11-3.wav") != std::string::npos)
            deleted = true;
        if (text.find("mb_message_deleted.wav") != std::string::npos)
            said = true;
    }
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(said);
    starcode_eof(call);
    EXPECT_EQ(played(), std::vector<std::string>{"end 486"});

    // "*" while the prompts still play removes the earlier recording of the
    // slot; an announcement's column is emptied.
    extensions.set(1, column::admin, "true", false, false);
    // The column names an earlier recording, so there is something to clear although this call
    // never reaches the beep.
    attendants.set(4, column::wf2, "recordings/att2_16.wav", false, false);
    dial("*98700*2");
    keys("*");
    EXPECT_EQ(word(), "deleted");
    EXPECT_EQ(cell(attendants, 4, "wf2"), "");
    EXPECT_EQ(commands("DeleteFile").size(), 1u);
}

TEST_F(call_handling, a_wakeup_time_is_stored_once_complete_and_a_wrong_one_is_asked_again)
{
    // `said` is the time the confirmation says; the column keeps the form
    // that set_extension_field gives it (no leading zero of the hour).
    struct wakeup_case {
        const char* typed;
        const char* said;
        const char* stored;
        const char* word;
    };
    // "645" is complete after three keys because no hour starts with 6 followed by another digit,
    // while "073" may still grow and waits. "#" ends the entry early: "123#" is 1:23, "073#" fails
    // on minute 73 and "12#" is too short.
    const wakeup_case cases[] = {
        {"0730", "07:30", "7:30", "wkc"}, {"645", "6:45", "6:45", "wkc"},     {"073#", "", "old", "wkw"},
        {"2400", "", "old", "wkw"},       {"123#", "1:23", "1:23", "wkc"},    {"12#", "", "old", "wkw"},
        {"*", "", "", "wko"},             {"1959", "19:59", "19:59", "wkc"}, {"073", "073", "old", "wkw"},
    };
    for (const wakeup_case& c : cases) {
        // "old" is no time, so a column left alone can be told from one written or emptied.
        extensions.set(1, column::wakeup, "old", false, false);
        dial("*62");
        EXPECT_EQ(word(), "wkw") << c.typed;
        keys(c.typed);
        EXPECT_EQ(feature("wakeup"), c.stored) << c.typed;
        EXPECT_EQ(word(), c.word) << c.typed;
        // Tells apart two cases that share the word "wkw": a refused time leaves no digits, an
        // unfinished one keeps "073".
        EXPECT_EQ(digits(), c.said) << c.typed;
        std::vector<std::string> files = played();
        ASSERT_FALSE(files.empty()) << c.typed;
        if (std::string(c.word) == "wkc") {
            EXPECT_EQ(files.back(), "audio_en/wk_on.wav") << c.typed;
        }
        if (std::string(c.word) == "wko") {
            EXPECT_EQ(files.back(), "audio_en/wk_off.wav") << c.typed;
        }
    }
}

TEST_F(call_handling, the_wakeup_of_another_extension_needs_the_callers_cleanup_list)
{
    extensions.set(1, column::cleanup, "200", false, false);
    dial("*62200");
    EXPECT_EQ(word(), "wkw");
    // iu carries the account whose time is set, here 13 for extension 200, and no longer the
    // caller's.
    EXPECT_EQ(cell(cobjs, call, "iu"), "13");
    keys("645");
    EXPECT_EQ(cell(extensions, 2, "wakeup"), "6:45");
    EXPECT_EQ(feature("wakeup"), "");

    // The same code without the list is refused at once, before a time is asked.
    extensions.set(1, column::cleanup, "", false, false);
    dial("*62200");
    EXPECT_EQ(word(), "unavail");
}

TEST_F(call_handling, hot_desking_sets_and_clears_the_targets_entry_after_its_pin)
{
    extensions.set(2, column::mb_pin, "4321", false, false);
    dial("*70");
    EXPECT_EQ(word(), "cfr1");
    keys("20");
    EXPECT_EQ(word(), "cfr1");
    // The key that completes an existing extension settles the target; "20" alone matches none and
    // the dialogue waits.
    keys("0");
    EXPECT_EQ(word(), "cfr2");
    // From here i3 holds the target's account id, and i1 is free for the PIN.
    EXPECT_EQ(cell(cobjs, call, "i3"), "13");
    EXPECT_EQ(cell(cobjs, call, "i2"), "");
    keys("432");
    EXPECT_NE(cell(cobjs, call, "i1"), "4321");
    keys("1");
    EXPECT_EQ(word(), "cfr3");
    // The entry is written to the target's row and holds the number of the phone that takes it
    // over, not the other way round.
    EXPECT_EQ(cell(extensions, 2, "cfr"), "123");
    EXPECT_EQ(cell(cobjs, call, "i1"), "");
    EXPECT_EQ(count_lines("Extension 200 sets hot desking to 123"), 1);
    // The notice goes out for account 13, the target, whose entry changed.
    EXPECT_EQ(starcode_status_notices(), std::vector<int>{13});

    // The same target and PIN from the same phone work as a switch: the entry is set, so this call
    // clears it.
    dial("*70");
    keys("2004321");
    EXPECT_EQ(word(), "cfr4");
    EXPECT_EQ(cell(extensions, 2, "cfr"), "");
    EXPECT_EQ(count_lines("Extension 200 cleared hot desking"), 1);

    // A wrong PIN of the right length: "cfr6", then the question again.
    dial("*70");
    keys("2001111");
    EXPECT_EQ(word(), "cfr6");
    play_out(2);
    EXPECT_EQ(word(), "cfr2");

    // No PIN: refused.
    extensions.set(5, column::mb_pin, "", false, false);
    dial("*70");
    keys("201");
    EXPECT_EQ(word(), "cfr5");
}

TEST_F(call_handling, a_second_hot_desk_to_the_same_phone_replaces_the_first_unless_several_are_allowed)
{
    extensions.set(2, column::mb_pin, "4321", false, false);
    extensions.set(5, column::mb_pin, "55", false, false);
    for (const char* several : {"false", "true"}) {
        set_setting_raw(setting_multiple_hot_destking, str(several));
        // Both entries are emptied in each round, or the second would start with 201 set and clear
        // it instead.
        extensions.set(2, column::cfr, "", false, false);
        extensions.set(5, column::cfr, "", false, false);
        dial("*70");
        keys("2004321");
        dial("*70");
        keys("20155");
        EXPECT_EQ(cell(extensions, 5, "cfr"), "123") << several;
        // 201 has just taken the phone, so 200 keeps its entry only where several are allowed.
        EXPECT_EQ(cell(extensions, 2, "cfr"), std::string(several) == "true" ? "123" : "") << several;
    }
    set_setting_raw(setting_multiple_hot_destking, str("false"));
    // One line over both rounds: the round that allows several must not log a replacement.
    EXPECT_EQ(count_lines("Hot desking for extension 201 is being replaced"), 1);

    // The phone's own extension clears the phone's own entry.
    extensions.set(1, column::cfr, "555", false, false);
    dial("*70");
    // Naming the phone's own number asks no PIN and clears whatever its entry holds, here 555.
    keys("123");
    EXPECT_EQ(word(), "cfr4");
    EXPECT_EQ(feature("cfr"), "");
    EXPECT_EQ(count_lines("Extension 123 cleared hot seating"), 1);
}

TEST_F(call_handling, cleanup_resets_the_named_extension_after_pound_and_needs_permission_for_another)
{
    extensions.set(1, column::vm_indicator, "3/1 (0/0)", false, false);
    extensions.set(1, column::cfa, "777", false, false);
    extensions.set(1, column::mb_pin, "99", false, false);
    dial("*84");
    EXPECT_EQ(word(), "cleanup");
    // Without a number after the code, the caller's own account, 11, is the one named.
    EXPECT_EQ(digits(), "11");
    keys("#");
    // The reset keeps the PIN and empties the rest, the message count with it.
    EXPECT_EQ(feature("cfa"), "");
    EXPECT_EQ(feature("vm_indicator"), "");
    EXPECT_EQ(feature("mb_pin"), "99");
    EXPECT_EQ(played(), std::vector<std::string>{"end 486"});

    // "*" empties the extension named: "#" then resets nothing.
    extensions.set(1, column::cfa, "777", false, false);
    dial("*84");
    // Without a named extension "#" has no target, so the 777 set above must survive.
    keys("*#");
    EXPECT_EQ(feature("cfa"), "777");

    dial("*84200");
    EXPECT_EQ(word(), "not_allowed");
    EXPECT_EQ(count_lines("Cleaning up of extension 200 failed, permission denied"), 1);

    // The cleanup list that admits setting another's wake-up time also admits resetting that
    // extension.
    extensions.set(1, column::cleanup, "200", false, false);
    dial("*84200");
    EXPECT_EQ(word(), "cleanup");
    EXPECT_EQ(digits(), "13");
}

TEST_F(call_handling, park_and_retrieve_take_the_orbit_from_the_code_or_the_keys)
{
    // A hook returns the account id of the orbit used, 20 for 701, or 0 when parking fails, as it
    // does here for 702.
    park_pickup_calls.park_call = [](int, int, const str& orbit) { return orbit == "702" ? 0 : 20; };
    park_pickup_calls.find_parked_call = [](int, int, const str&) { return 0; };
    dial("*85");
    EXPECT_EQ(word(), "park");
    EXPECT_EQ(digits(), "701");
    dial("*85702");
    EXPECT_EQ(word(), "park_failed");

    // With "*" in orbits the code no longer picks an orbit by itself but asks for one.
    extensions.set(1, column::orbits, "*", false, false);
    dial("*85");
    EXPECT_EQ(word(), "pe");
    keys("70");
    EXPECT_EQ(word(), "pe");
    keys("1");
    EXPECT_EQ(word(), "park");
    EXPECT_EQ(played(), (std::vector<std::string>{"end 200", "audio_en/code_park.wav"}));

    dial("*86");
    EXPECT_EQ(word(), "re");
    keys("701");
    // 701 exists, but the hook finds no call there; this differs from "not_exist" below, where no
    // orbit starts with 9 and the first key is enough to refuse.
    EXPECT_EQ(word(), "retrieve_failed");
    dial("*86");
    keys("9");
    EXPECT_EQ(word(), "not_exist");
}

// The parked call the test's park entry finds on 701.
int parked_on_701 = 0;

TEST_F(call_handling, a_retrieve_from_the_keys_wakes_the_consoles_of_the_orbit)
{
    record_console_entries();
    set_setting_raw(setting_web_console_disabled, str("false"));
    parked_on_701 = cobjs.new_row(false);
    cobjs.set(parked_on_701, column::type, "orbit", false, false);
    cobjs.set(parked_on_701, column::iu, "20", false, false);
    // The row and the leg point at each other: the leg refers to the parked row, and the row's leg
    // column names the leg.
    int parked_leg = new_leg(true, "42", "sip-42", "<sip:9@example.org>", "<sip:701@example.org>", parked_on_701,
                             false);
    cobjs.set(parked_on_701, column::leg, str::format("%d", parked_leg), false, false);
    // The parked row's id is kept outside the test, so the lambda can read it without a capture.
    park_pickup_calls.find_parked_call = [](int, int, const str& orbit) { return orbit == "701" ? parked_on_701 : 0; };
    extensions.set(1, column::orbits, "*", false, false);

    dial("*86");
    ASSERT_EQ(word(), "re");
    keys("701");
    EXPECT_EQ(legs.get(leg, column::ref).to_int(), parked_on_701) << "the caller joined the parked call";
    // Exactly one posting is expected, for account 20, the orbit the call was taken from.
    EXPECT_EQ(console_recorder::posted("orbit"), std::vector<std::string>{"20 1 orbit []"});
    // TearDown puts back the park hooks only, so the console hooks are reset here.
    console_postings = console_posting_hooks{};
}

}  // namespace call_handling_dialogue_test
