// The owner's side of rooms/mailbox on the call model's tables: the message
// count and the message with its number, the review keys (save, delete with
// the copies of the same deposit, speed, skip), the PIN with its three-wrong
// end, the PIN change, the greeting choice, forwarding by move and copy, the
// callback and the key checks of every state.
#include <gtest/gtest.h>

#include <string>

#include "calls/mailbox_script_hooks.h"
#include "db/column_names.h"
#include "ivr/announcements.h"
#include "rooms_fixture.h"
#include "accounts/account_fields.h"
#include "accounts/recording_files.h"
#include "calls/calls.h"
#include "settings/languages.h"

namespace mailbox_owner_test {

class mailbox_owner : public rooms_test {
protected:
    void SetUp() override
    {
        rooms_test::SetUp();
        set_row(extensions, 2, {{"mb_pin", ""}, {"name_use", "true"}});
    }
    // The owner (leg `ext` 13) enters his mailbox, no PIN asked.
    std::string enter()
    {
        make_mailbox_call(owner);
        mailbox_route(call, false);
        return queued_text();
    }
    void keys(std::initializer_list<const char*> list)
    {
        for (const char* key : list)
            mailbox_dtmf(call, key);
    }
    static std::string words(const str& list)
    {
        std::string out;
        for (int i = 0; !list.field(i, ' ').empty(); i++) {
            str w = list.field(i, ' ');
            out += (out.empty() ? "" : " ") + text_of(w);
        }
        return out;
    }
    std::string log_lines() const
    {
        std::string all;
        for (const std::string& line : logged())
            all += line + "\n";
        return all;
    }
};

TEST_F(mailbox_owner, the_count_names_new_and_saved_messages_then_the_first_new_one_plays)
{
    struct {
        int fresh, saved;
        std::string expected;
    } cases[] = {
        {1, 0, "$a/mb_you_have.wav $a/bi_1f.wav $a/mb_new.wav $a/mb_message.wav"},
        {2, 3,
         "$a/mb_you_have.wav " + text_of(say_number(2)) + " $a/mb_new.wav $a/mb_and.wav " + text_of(say_number(3)) +
             " $a/mb_saved.wav $a/mb_messages.wav"},
    };
    for (const auto& c : cases) {
        messages.delete_rows(column::user, str(owner, 0));
        int saved_first = 0;
        for (int i = 0; i < c.saved; i++) {
            int row = add_message(owner, "vmail", "false");
            saved_first = saved_first ? saved_first : row;
        }
        int first_new = 0;
        for (int i = 0; i < c.fresh; i++) {
            int row = add_message(owner, "vmail", "true");
            first_new = first_new ? first_new : row;
        }
        enter();
        ASSERT_EQ(state(), "read_messages") << log_lines();
        mailbox box(call);
        EXPECT_EQ(words(box.state_prompts()), c.expected);
        take_queued();
        mailbox_eof(call);
        EXPECT_EQ(state(), "read_short");
        EXPECT_EQ(cell(cobjs, call, "i4"), std::to_string(first_new));
        // The new message comes first, numbered in storage order.
        mailbox again(call);
        str list = again.state_prompts();
        EXPECT_EQ(text_of(list.field(0, ' ')), "$a/mb_number.wav");
        EXPECT_NE(words(list).find(text_of(say_number(c.saved + 1))), std::string::npos) << words(list);
        EXPECT_NE(words(list).find(text_of(messages.get(first_new, column::filename))), std::string::npos);
    }
}

TEST_F(mailbox_owner, save_and_delete_take_the_copies_of_the_same_deposit_only)
{
    set_row(extensions, 2, {{"mailbox_access", "123"}});
    int mine = add_message(owner, "vmail", "true");
    int copy = add_message(11, "vmail", "true", "", text_of(messages.get(mine, column::filename)).c_str());
    int other_file = add_message(11, "vmail", "true");
    for (int row : {mine, copy, other_file})
        messages.set(row, column::callid, "dep-1", true, false);
    enter();
    mailbox_eof(call);
    ASSERT_EQ(state(), "read_short");
    keys({"9"});
    EXPECT_EQ(cell(messages, mine, "new"), "false");
    EXPECT_EQ(cell(messages, copy, "new"), "false");
    EXPECT_EQ(cell(messages, other_file, "new"), "true") << "another file of the same caller leg";
    EXPECT_EQ(state(), "menu");

    keys({"1"});
    mailbox_eof(call);
    ASSERT_EQ(state(), "read_short");
    keys({"7"});
    EXPECT_EQ(state(), "message_deleted");
    EXPECT_FALSE(messages.has_row(mine));
    EXPECT_FALSE(messages.has_row(copy));
    EXPECT_TRUE(messages.has_row(other_file));
}

TEST_F(mailbox_owner, speed_keys_while_reading_and_none_in_the_options)
{
    add_message(owner, "vmail", "true");
    enter();
    mailbox_eof(call);
    ASSERT_EQ(state(), "read_short");
    struct {
        const char* key;
        const char* speed;
    } steps[] = {{"3", "2"}, {"3", "3"}, {"1", "-1"}, {"1", "-2"}, {"2", "1"}, {"2", "0"}, {"2", "1"}};
    for (const auto& s : steps) {
        take_queued();
        mailbox_dtmf(call, s.key);
        EXPECT_EQ(cell(cobjs, call, "i5"), s.speed) << s.key;
        std::string sent = queued_text();
        EXPECT_NE(sent.find("SetPlaybackSpeed"), std::string::npos) << sent;
        EXPECT_NE(sent.find(std::string("<Speed>") + s.speed + "</Speed>"), std::string::npos) << sent;
    }
    // The words of the message play one by one, then the options.
    for (int i = 0; i < 40 && state() == "read_short"; i++)
        mailbox_eof(call);
    ASSERT_EQ(state(), "next_message");
    std::string before = cell(cobjs, call, "i5");
    take_queued();
    keys({"1", "2", "3"});
    EXPECT_EQ(cell(cobjs, call, "i5"), before);
    EXPECT_EQ(queued_text().find("SetPlaybackSpeed"), std::string::npos);
    // "#" skips: the message stays new.
    int row = cobjs.get(call, column::i4).to_int();
    keys({"#"});
    EXPECT_EQ(cell(messages, row, "new"), "true");
    EXPECT_EQ(state(), "menu");
}

TEST_F(mailbox_owner, the_pin_ends_at_its_length_and_the_third_wrong_one_ends_the_call)
{
    set_row(extensions, 2, {{"mb_pin", "1234"}});
    enter();
    ASSERT_EQ(state(), "ask_pin");
    keys({"1", "2", "3", "#"});
    EXPECT_EQ(state(), "wrong_pin") << "three digits and # are wrong";
    mailbox_eof(call);
    keys({"1", "2", "3", "5"});
    EXPECT_EQ(state(), "wrong_pin") << "the fourth digit ends the entry";
    EXPECT_EQ(count_lines("third wrong PIN"), 0);
    mailbox_eof(call);
    keys({"9", "9", "9", "9"});
    EXPECT_EQ(state(), "wrong_pin");
    EXPECT_EQ(count_lines("Mailbox 200: third wrong PIN from <sip:41@example.org>"), 1) << log_lines();
    keys({"1", "2", "3", "4"});
    EXPECT_EQ(state(), "wrong_pin") << "no more entries";
    take_queued();
    mailbox_eof(call);
    EXPECT_NE(queued_text().find("487"), std::string::npos) << "the call ends";

    // A right PIN on the second try opens the mailbox. After the three wrong
    // PINs of the first call each attempt waits in silence (5 s, then 10 s)
    // and is checked when it ends; keys meanwhile are dropped.
    enter();
    take_queued();
    keys({"0", "0", "0", "0"});
    EXPECT_EQ(state(), "pin_hold");
    EXPECT_NE(queued_text().find("<PlayFile>space50</PlayFile>"), std::string::npos) << queued_text();
    keys({"1"});
    mailbox_eof(call);
    EXPECT_EQ(state(), "wrong_pin");
    mailbox_eof(call);
    take_queued();
    keys({"1", "2", "3", "4"});
    EXPECT_EQ(state(), "pin_hold");
    EXPECT_NE(queued_text().find("<PlayFile>space100</PlayFile>"), std::string::npos) << queued_text();
    mailbox_eof(call);
    EXPECT_EQ(state(), "menu");
}

TEST_F(mailbox_owner, the_menu_changes_the_pin_and_chooses_a_recorded_greeting)
{
    enter();
    ASSERT_EQ(state(), "menu");
    keys({"2", "5", "6", "7", "8"});
    EXPECT_EQ(state(), "pin_verify");
    keys({"1"});
    EXPECT_EQ(get_extension_field(owner, column::mb_pin), "5678");
    EXPECT_EQ(state(), "menu");
    keys({"0", "6", "7", "8", "#"});
    EXPECT_EQ(state(), "menu") << "keys the menu does not name";

    // "1 7": greeting 7 is no valid number; only 1 plays and the list is
    // rewritten.
    write_file("greeting one", personal_greeting_file(owner, "1"));
    set_row(extensions, 2, {{"personal_greetings", "1 7"}});
    take_queued();
    keys({"9"});
    EXPECT_EQ(state(), "greet_list");
    std::string sent = queued_text();
    EXPECT_NE(sent.find(text_of(personal_greeting_file(owner, "1"))), std::string::npos) << sent;
    EXPECT_EQ(get_extension_field(owner, column::personal_greetings), "1");
    keys({"3"});
    EXPECT_EQ(state(), "greet_list") << "no greeting 3";
    keys({"1"});
    EXPECT_EQ(get_extension_field(owner, column::personal), personal_greeting_file(owner, "1"));
    EXPECT_EQ(state(), "menu");
}

TEST_F(mailbox_owner, forwarding_moves_and_copies_the_message)
{
    bool menu2 = audio_prompt_exists("$a/mb_to_move2.wav", call_language(0));
    int row = add_message(owner, "vmail", "true", "voice");
    enter();
    mailbox_eof(call);
    keys({"6"});
    ASSERT_EQ(state(), menu2 ? "move_mb2" : "move_mailbox");
    if (!menu2) {
        // The number first: 1,2,3 names account 11 at once.
        keys({"1", "2", "3"});
        EXPECT_EQ(state(), "move_confirm");
        keys({"3"});
        EXPECT_EQ(state(), "move_mailbox") << "copied, the next number";
        int copy = messages.find_row(column::user, "11");
        ASSERT_NE(copy, 0);
        EXPECT_NE(cell(messages, copy, "filename"), cell(messages, row, "filename"));
        EXPECT_EQ(read_file(messages.get(copy, column::filename), false), str("voice"));
        keys({"1", "2", "3", "1"});
        EXPECT_EQ(cell(messages, row, "user"), "11");
        EXPECT_EQ(cell(messages, row, "new"), "true");
        return;
    }
    // Copy to 123 (account 11): a new row with its own file of equal bytes.
    keys({"2", "1", "2", "3", "#"});
    EXPECT_EQ(state(), "cc1");
    int copies = messages.count_rows(column::user, "11");
    ASSERT_EQ(copies, 1);
    int copy = messages.find_row(column::user, "11");
    EXPECT_NE(cell(messages, copy, "filename"), cell(messages, row, "filename"));
    EXPECT_EQ(read_file(messages.get(copy, column::filename), false), str("voice"));
    // Then move it to 123: it becomes 123's new message.
    keys({"*"});
    mailbox_eof(call);
    keys({"#"});
    EXPECT_EQ(state(), "move_mb2");
    keys({"1", "1", "2", "3", "#"});
    EXPECT_EQ(cell(messages, row, "user"), "11");
    EXPECT_EQ(cell(messages, row, "new"), "true");
    // A number of no account: "mm2".
    enter();
    EXPECT_EQ(state(), "menu");
}

TEST_F(mailbox_owner, the_callback_offers_the_sender_number)
{
    int row = add_message(owner, "vmail", "true");
    messages.set(row, column::from, "<sip:123@example.org>", true, false);
    enter();
    mailbox_eof(call);
    take_queued();
    keys({"8"});
    EXPECT_EQ(state(), "call_back");
    EXPECT_EQ(cell(cobjs, call, "i2"), "123");
    EXPECT_EQ(cell(messages, row, "new"), "false");
    keys({"*"});
    EXPECT_EQ(state(), "next_message");
    // Again, and 1 calls 123 back: the call leaves the mailbox.
    for (int i = 0; i < 40 && state() != "read_short"; i++)
        keys({"4"});
    take_queued();
    keys({"8", "1"});
    std::string sent = queued_text();
    EXPECT_EQ(state(), "call_back") << "not written back once handed on";
    EXPECT_NE(sent.find("mb_callback_number.wav audio_en/bi_1.wav audio_en/bi_2.wav audio_en/bi_3.wav"),
              std::string::npos)
        << sent;
    EXPECT_NE(sent.find("<Fax>false</Fax>"), std::string::npos) << "handed on: " << sent;
}

TEST_F(mailbox_owner, bad_key_texts_and_state_words_are_logged)
{
    enter();
    mailbox_dtmf(call, "12");
    EXPECT_EQ(count_lines("Received unknown DTMF 12"), 1);
    cobjs.set(call, column::is, "nowhere", false, false);
    mailbox_eof(call);
    mailbox box(call);
    box.state_prompts();
    EXPECT_EQ(count_lines("Mailbox: Illegal state nowhere"), 1);
}

// Every key in every state of a fixture mailbox with messages of two owners:
// nothing crashes and the other account's rows stay as they are.
TEST_F(mailbox_owner, key_sequences_from_every_state_touch_no_other_account)
{
    const char* states[] = {"name_greet", "menu", "read_messages", "read_short", "read_env", "next_message",
                            "message_deleted", "call_back", "starcode", "name_prerec", "name_rec", "name_postrec",
                            "name_play", "greet_prerec", "greet_rec", "greet_postrec", "greet_play", "greet_list",
                            "pin_greet", "pin_enter", "pin_verify", "rec1", "rec2", "move_mailbox", "move_confirm",
                            "move_rec1", "move_rec2", "move_mb2", "mm1", "mm2", "mm3", "cc1"};
    const char* keys_of[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "#", "*"};
    int other = add_message(14, "vmail", "true", "theirs");
    unsigned seed = 7;
    for (const char* s : states) {
        for (int round = 0; round < 6; round++) {
            messages.delete_rows(column::user, str(owner, 0));
            add_message(owner, "vmail", "true");
            add_message(owner, "vmail", "false");
            enter();
            if (!cobjs.has_row(call))
                continue;
            {
                mailbox box(call);
                box.load_message_list();
                box.message = box.head_id();
                box.set_state(s);
            }
            for (int k = 0; k < 8 && cobjs.has_row(call); k++) {
                seed = seed * 1103515245u + 12345u;
                mailbox_dtmf(call, keys_of[(seed >> 16) % 12]);
                if ((seed >> 8) % 3 == 0 && cobjs.has_row(call))
                    mailbox_eof(call);
            }
        }
    }
    EXPECT_TRUE(messages.has_row(other));
    EXPECT_EQ(cell(messages, other, "user"), "14");
    EXPECT_EQ(cell(messages, other, "new"), "true");
}

// The greeting star code: the recording of greeting 1 at once; "#" ends it,
// 2 makes it the active greeting and the owner reaches his menu without PIN.
TEST_F(mailbox_owner, the_star_code_records_the_greeting_and_2_takes_it)
{
    set_row(extensions, 2, {{"mb_pin", "1234"}, {"personal_greetings", ""}});
    make_mailbox_call(owner);
    mailbox_record_greeting(call);
    EXPECT_EQ(state(), "greet_prerec");
    EXPECT_NE(queued_text().find("audio_en/mb_record_greet_start.wav"), std::string::npos);
    mailbox_eof(call);
    EXPECT_EQ(state(), "greet_rec");
    std::string sent = queued_text();
    EXPECT_NE(sent.find(text_of(personal_greeting_file(owner, "1"))), std::string::npos) << sent;
    EXPECT_EQ(get_extension_field(owner, column::personal_greetings), "1");
    keys({"#", "2"});
    EXPECT_EQ(get_extension_field(owner, column::personal), personal_greeting_file(owner, "1"));
    EXPECT_EQ(state(), "menu");
}

// Without a PIN a caller's "*" in the greeting asks for one that nothing
// matches; the third try ends the call.
TEST_F(mailbox_owner, an_empty_pin_is_never_matched)
{
    set_row(extensions, 2, {{"mb_pin", ""}});
    make_mailbox_call();
    mailbox_route(call, false);
    ASSERT_EQ(state(), "announcement");
    keys({"*"});
    EXPECT_EQ(state(), "ask_pin");
    for (int attempt = 1; attempt <= 3; attempt++) {
        keys({"1", "2", "#"});
        EXPECT_EQ(state(), "wrong_pin") << attempt;
        take_queued();
        mailbox_eof(call);
        std::string sent = queued_text();
        EXPECT_EQ(sent.find("487") != std::string::npos, attempt == 3) << attempt << sent;
    }
}

// The menu's 3 records the name: the file is the recorded name's, "#" ends
// it and 2 makes the greetings say it.
TEST_F(mailbox_owner, the_name_is_recorded_and_taken)
{
    set_row(extensions, 2, {{"name_use", "false"}});
    enter();
    ASSERT_EQ(state(), "menu");
    keys({"3"});
    EXPECT_EQ(state(), "name_prerec");
    take_queued();
    mailbox_eof(call);
    EXPECT_EQ(state(), "name_rec");
    std::string sent = queued_text();
    EXPECT_NE(sent.find(text_of(recorded_name_file(owner))), std::string::npos) << sent;
    keys({"#"});
    EXPECT_EQ(state(), "name_postrec");
    keys({"2"});
    EXPECT_EQ(get_extension_field(owner, column::name_use), "true");
    EXPECT_EQ(state(), "menu");
}

// With "$a/mb_to_move2.wav" the forwarding menu: 2 copies to 123 (its own
// file, equal bytes), 1 moves to 123, which gets it as new.
TEST_F(mailbox_owner, the_forwarding_menu_copies_then_moves)
{
    write_file("prompt", "audio_en/mb_to_move2.wav");
    note_prompt_file("mb_to_move2", "en");
    ASSERT_TRUE(audio_prompt_exists("$a/mb_to_move2.wav", "en"));
    int row = add_message(owner, "vmail", "true", "voice");
    enter();
    mailbox_eof(call);
    keys({"6"});
    ASSERT_EQ(state(), "move_mb2");
    take_queued();
    keys({"2", "1", "2", "3", "#"});
    EXPECT_EQ(state(), "cc1");
    EXPECT_NE(queued_text().find("audio_en/mb_copied.wav audio_en/bi_to.wav audio_en/aa_extension.wav"),
              std::string::npos);
    int copy = messages.find_row(column::user, "11");
    ASSERT_NE(copy, 0);
    EXPECT_NE(cell(messages, copy, "filename"), cell(messages, row, "filename"));
    EXPECT_EQ(read_file(messages.get(copy, column::filename), false), str("voice"));
    keys({"#"});
    EXPECT_EQ(state(), "menu") << "an empty number ends the copies of a voicemail";
    keys({"1"});
    mailbox_eof(call);
    ASSERT_EQ(state(), "read_short");
    keys({"6", "1", "1", "2", "3", "#"});
    EXPECT_EQ(cell(messages, row, "user"), "11");
    EXPECT_EQ(cell(messages, row, "new"), "true");
    EXPECT_EQ(messages.count_rows(column::user, "11"), 2);
    // A number of no account: "mm2".
    add_message(owner, "vmail", "true");
    enter();
    mailbox_eof(call);
    ASSERT_EQ(state(), "read_short");
    keys({"6", "1", "1", "9", "9", "#"});
    EXPECT_EQ(state(), "mm2");
    remove_file("audio_en/mb_to_move2.wav", true);
}

// A copy to the hunt group 500: one copy for each stage member, each with
// its own file.
TEST_F(mailbox_owner, a_copy_to_a_hunt_group_goes_to_each_stage_member)
{
    set_row(hunts, 1, {{"st1_ext", "123"}, {"st2_ext", "200 123"}});
    int row = add_message(owner, "vmail", "true", "voice");
    enter();
    mailbox_eof(call);
    {
        mailbox box(call);
        box.set_state(box.move_menu_state() == "move_mb2" ? "cc1" : "move_mailbox");
    }
    bool number_first = state() == "move_mailbox";
    keys({"5", "0", "0"});
    if (number_first) {
        EXPECT_EQ(state(), "move_confirm");
        keys({"3"});
    } else {
        keys({"#"});
    }
    int to_123 = messages.count_rows(column::user, "11");
    int to_200 = messages.count_rows(column::user, "13");
    EXPECT_EQ(to_123, 1) << "once, though in two stages";
    EXPECT_EQ(to_200, 2) << "the original and its copy";
    int copy = messages.find_row(column::user, "11");
    EXPECT_NE(cell(messages, copy, "filename"), cell(messages, row, "filename"));
}

// 200's deposit "dep-1" with its copy for 123 (200's mailbox_access). Keys 9
// and 7 reach the rows of the acting owner and of the extensions his
// mailbox_access names: 123's leave 200's message alone. A message 200 moves
// to 201 is 201's alone: no Call-ID and a file of its own (the copy still
// names the old one), so 201's 7 leaves 123's copy; a message no other row
// shares keeps its row and file.
TEST_F(mailbox_owner, a_moved_message_leaves_its_deposit_and_keys_reach_only_rows_the_owner_holds)
{
    add_account(17, 1, "201", "extensions", 4);
    rebuild_all_domain_indexes();
    set_row(extensions, 1, {{"mb_pin", ""}, {"name_use", "true"}});
    set_row(extensions, 4, {{"mb_pin", ""}, {"name_use", "true"}});
    set_row(extensions, 2, {{"mailbox_access", "123"}});
    auto deposit = [](int account, const std::string& file) {
        int row = add_message(account, "vmail", "true", file.empty() ? "voice" : "", file.empty() ? nullptr : file.c_str());
        messages.set(row, column::callid, "dep-1", true, false);
        return row;
    };
    auto enter_as = [this](int account) {
        make_mailbox_call(account);
        cobjs.set(call, column::iu, str(account, 0), true, false);
        mailbox_route(call, false);
        mailbox_eof(call);
        ASSERT_EQ(state(), "read_short") << account;
    };

    // 6, then 201 in either form of the move.
    auto move_to_201 = [this] {
        keys({"6"});
        if (state() == "move_mb2")
            keys({"1", "2", "0", "1", "#"});
        else
            keys({"2", "0", "1", "1"});
    };

    int mine = deposit(owner, "");
    std::string file = text_of(messages.get(mine, column::filename));
    int copy = deposit(11, file);
    enter_as(11);
    keys({"9"});
    EXPECT_EQ(cell(messages, copy, "new"), "false");
    EXPECT_EQ(cell(messages, mine, "new"), "true") << "123 holds no access to 200's rows";
    enter_as(11);
    keys({"7"});
    EXPECT_FALSE(messages.has_row(copy));
    EXPECT_TRUE(messages.has_row(mine)) << "123's delete leaves 200's message";

    // 200 moves his message to 201.
    copy = deposit(11, file);
    enter_as(owner);
    move_to_201();
    EXPECT_FALSE(messages.has_row(mine) && cell(messages, mine, "user") == "13");
    std::vector<int> moved_rows = messages.select_rows(column::user, "17", 10, 0, false);
    ASSERT_EQ(moved_rows.size(), 1u);
    int moved = moved_rows[0];
    EXPECT_EQ(cell(messages, moved, "callid"), "");
    EXPECT_EQ(cell(messages, moved, "new"), "true");
    EXPECT_NE(cell(messages, moved, "filename"), file) << "the copy still names the old file";
    EXPECT_EQ(read_file(messages.get(moved, column::filename), false), str("voice"));
    EXPECT_EQ(cell(messages, copy, "filename"), file);
    EXPECT_EQ(read_file(str(file.c_str()), false), str("voice"));
    enter_as(17);
    keys({"7"});
    EXPECT_FALSE(messages.has_row(moved));
    EXPECT_TRUE(messages.has_row(copy)) << "201's delete leaves 123's copy";

    // A message no other row shares keeps its row and file when moved; its
    // Call-ID goes all the same.
    messages.delete_row(copy);
    int lone = deposit(owner, "");
    std::string lone_file = text_of(messages.get(lone, column::filename));
    enter_as(owner);
    move_to_201();
    EXPECT_EQ(cell(messages, lone, "user"), "17");
    EXPECT_EQ(cell(messages, lone, "callid"), "");
    EXPECT_EQ(cell(messages, lone, "filename"), lone_file);
}

}  // namespace mailbox_owner_test
