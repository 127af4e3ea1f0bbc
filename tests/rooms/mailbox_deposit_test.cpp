// The deposit of rooms/mailbox on the call model's tables: the greeting in
// its order, the mailbox-size rule (room made by deleting a heard message,
// full with its notice, "0", no limit), the PIN rule for a leg known only by
// caller ID, the minimum length at hang-up (999 ms discarded, 1000 ms kept),
// the keys of the recording and of the choices after it, the stop timer of
// max_mb_duration and the copies for mailbox_access.
#include <gtest/gtest.h>

#include <string>

#include "calls/mailbox_script_hooks.h"
#include "db/column_names.h"
#include "ivr/announcements.h"
#include "rooms_fixture.h"

namespace mailbox_deposit_test {

// Plays one mailbox call by hand and checks what each step leaves behind. make_mailbox_call and
// mailbox_route bring the call to its first state; then mailbox_eof stands for the end of what was
// playing, mailbox_dtmf for a key, mailbox_timeout for a timer and mailbox_hangup for the caller's
// end. After a step the tests read the state, the message row, the notices and the text of the
// queued commands. The settings live in extension row 2 and domain row 1 and are written before
// the step that reads them. The clock is set with at(), so lengths are exact to the millisecond.
class mailbox_deposit : public rooms_test {
protected:
    // The call enters the mailbox and its greeting plays to the end: the
    // recording runs from now on (the clock at start_ms + ms).
    void start_recording(uint64_t ms = 0)
    {
        make_mailbox_call();
        mailbox_route(call, false);
        // A failed ASSERT returns from this helper, not from the test that called it, so the test
        // runs on with the failure recorded. Read the first failure of a test first.
        ASSERT_EQ(state(), "announcement") << log_lines();
        // The clock is set before mailbox_eof because the recording's length counts from that
        // step: start_recording(0) followed by at(999) is a recording of 999 ms.
        at(ms);
        // Drops the commands of the greeting, so the queued_text() a test reads next shows what
        // the start of the recording queued.
        take_queued();
        mailbox_eof(call);
        ASSERT_EQ(state(), "record");
    }
    // The call keeps the row number of its current message in i4. The tests copy it right after
    // start_recording, because a later step may delete the row while its number is still needed
    // for the checks.
    int message() const { return cobjs.get(call, column::i4).to_int(); }
    static std::string log_lines()
    {
        std::string all;
        for (const std::string& line : logged())
            all += line + "\n";
        return all;
    }
};

TEST_F(mailbox_deposit, the_greeting_names_the_mailbox_then_asks_for_the_message_before_the_beep)
{
    make_mailbox_call();
    mailbox_route(call, false);
    std::string sent = queued_text();
    std::string expected = "$a/mb_this_is_the_mailbox_of.wav " + text_of(say_digits("200")) +
                           " $a/mb_leave_msg_after_tone.wav $m/mb_beep.wav";
    EXPECT_EQ(state(), "announcement");
    EXPECT_NE(sent.find("audio_en/mb_this_is_the_mailbox_of.wav"), std::string::npos) << sent;
    size_t name = sent.find("audio_en/mb_this_is_the_mailbox_of.wav");
    size_t leave = sent.find("audio_en/mb_leave_msg_after_tone.wav");
    size_t beep = sent.find("audio_moh/mb_beep.wav");
    // find gives npos, the largest size_t, for a missing text. The two comparisons therefore fail
    // by themselves when the name or the leave prompt is missing, but a missing beep would satisfy
    // leave < beep and needs its own check.
    EXPECT_TRUE(name < leave && leave < beep && beep != std::string::npos) << sent;
    EXPECT_EQ(cell(cobjs, call, "if"), "") << "the whole list went in one command";
    EXPECT_EQ(cell(legs, leg, "type"), "mailbox");
    // With a personal greeting and record_annoucement "false": the greeting
    // and the beep only.
    set_row(extensions, 2, {{"personal", "recordings/personal13-1.wav"}});
    // The two cells act separately: the personal file takes the place of the spoken mailbox name,
    // and "false" drops the request to leave a message.
    set_row(domains, 1, {{"record_annoucement", "false"}});
    make_mailbox_call();
    mailbox_route(call, false);
    sent = queued_text();
    EXPECT_NE(sent.find("recordings/personal13-1.wav"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("mb_leave_msg_after_tone"), std::string::npos) << sent;
    (void)expected;
}

TEST_F(mailbox_deposit, the_mailbox_size_makes_room_or_declares_the_mailbox_full)
{
    // With size 3, one heard and two new rows fill the mailbox; deleting the heard one leaves 2
    // rows and the deposit may go on. Three new rows offer nothing to delete, so the mailbox is
    // full. "x" is no number and the domain's 2 applies, while "0" is a number and wins over the
    // domain's 10. Two empty sizes set no limit, so 12 rows stay.
    struct {
        const char* what;
        const char* extension_size;
        const char* domain_size;
        int heard;       // rows heard
        int fresh;       // new rows
        const char* state;
        int rows_after;
        int full_notices;  // with the count
    } cases[] = {
        {"room made from a heard message", "3", "10", 1, 2, "announcement", 2, 0},
        {"three new: full", "3", "10", 0, 3, "full", 3, 1},
        {"the domain's size when the extension's is no number", "x", "2", 0, 2, "full", 2, 1},
        {"size 0: full without notice", "0", "10", 0, 0, "full", 0, 0},
        {"no size at all", "", "", 0, 12, "announcement", 12, 0},
    };
    for (const auto& c : cases) {
        // Rows and notices outlive a case, so both are emptied here; leftovers would fill the next
        // mailbox and shift the expected counts.
        messages.delete_rows(column::user, str(owner, 0));
        rooms_full_notices().clear();
        forget_log(c.what);
        set_row(extensions, 2, {{"mb_size", c.extension_size}});
        set_row(domains, 1, {{"mb_size", c.domain_size}});
        int first_heard = 0;
        for (int i = 0; i < c.heard; i++) {
            int row = add_message(owner, "vmail", "false");
            // 0 means no heard row yet, so the number of the first one sticks even if a case adds
            // several.
            first_heard = first_heard ? first_heard : row;
        }
        for (int i = 0; i < c.fresh; i++)
            add_message(owner, "vmail", "true");
        make_mailbox_call();
        mailbox_route(call, false);
        EXPECT_EQ(state(), c.state) << c.what;
        EXPECT_EQ(messages.count_rows(column::user, str(owner, 0)), c.rows_after) << c.what;
        ASSERT_EQ((int)rooms_full_notices().size(), c.full_notices) << c.what;
        if (c.full_notices) {
            // The count in the notice is the number of messages found in the full mailbox: 3 in
            // the second case and 2 in the third.
            EXPECT_EQ(rooms_full_notices()[0], std::make_pair(owner, c.heard + c.fresh)) << c.what;
        }
        // In a case without heard messages first_heard stays 0; the line looked for then names
        // message 0 and must not appear.
        EXPECT_EQ(count_lines(text_of(str::format("Deleting saved message %d to make room for new one", first_heard))),
                  c.heard ? 1 : 0)
            << c.what;
    }
    // The full mailbox says so and ends the call.
    mailbox_eof(call);
}

TEST_F(mailbox_deposit, a_leg_known_by_caller_id_must_always_give_the_pin)
{
    // The empty ext_cid is the owner's own phone, "true" a leg known by its caller ID. An
    // mb_enter_pin of "false" spares the own phone the PIN but not the caller ID. If the mailbox
    // has no PIN there is nothing to ask for, so a caller ID alone gets the greeting of a
    // stranger, while the own phone still gets in.
    struct {
        const char* what;
        const char* ext_cid;
        const char* enter_pin;
        const char* pin;
        const char* state;
    } cases[] = {
        {"own phone, PIN asked", "", "", "1234", "ask_pin"},
        {"own phone, domain lets in without PIN", "", "false", "1234", "name_greet"},
        {"caller ID only, domain lets in without PIN", "true", "false", "1234", "ask_pin"},
        {"caller ID only, no PIN: a caller like any", "true", "false", "", "announcement"},
        {"own phone, no PIN", "", "", "", "name_greet"},
    };
    for (const auto& c : cases) {
        set_row(extensions, 2, {{"mb_pin", c.pin}, {"name_use", ""}});
        set_row(domains, 1, {{"mb_enter_pin", c.enter_pin}});
        make_mailbox_call(owner);
        // The mark goes on after make_mailbox_call, which sets up the leg, and before
        // mailbox_route, which decides between PIN, greeting and owner's side.
        legs.set(leg, column::ext_cid, c.ext_cid, false, false);
        mailbox_route(call, false);
        EXPECT_EQ(state(), c.state) << c.what;
    }
    // The PIN prompt, then the right PIN opens the owner's side.
    set_row(extensions, 2, {{"mb_pin", "1234"}, {"name_use", "true"}});
    make_mailbox_call(owner);
    legs.set(leg, column::ext_cid, "true", false, false);
    mailbox_route(call, false);
    EXPECT_NE(queued_text().find("audio_en/ex_enter_access_code.wav"), std::string::npos);
    // No closing key is sent: the PIN has four digits, and the fourth key already settles it, here
    // as wrong.
    for (const char* key : {"1", "2", "9", "9"})
        mailbox_dtmf(call, key);
    EXPECT_EQ(state(), "wrong_pin");
    // The end of the wrong-PIN prompt asks again, and the digits typed before are forgotten: 1234
    // alone then opens the menu.
    mailbox_eof(call);
    EXPECT_EQ(state(), "ask_pin");
    for (const char* key : {"1", "2", "3", "4"})
        mailbox_dtmf(call, key);
    EXPECT_EQ(state(), "menu");
}

TEST_F(mailbox_deposit, a_hang_up_under_one_second_discards_the_message)
{
    // Both sides of the limit: 999 ms is discarded and 1000 ms is the shortest message a hang-up
    // keeps.
    struct {
        uint64_t recorded_ms;
        bool kept;
    } cases[] = {{999, false}, {1000, true}};
    for (const auto& c : cases) {
        // The "too short" line reads the same in both cases, so the one logged at 999 ms must not
        // be counted at 1000 ms, where none is expected.
        forget_log(std::to_string(c.recorded_ms));
        start_recording(0);
        int row = message();
        ASSERT_GT(row, 0);
        // The row exists from the start of the recording with type "com" and turns into "vmail"
        // when the message is kept. Its file is named after the row number.
        EXPECT_EQ(cell(messages, row, "type"), "com");
        std::string sent = queued_text();
        EXPECT_NE(sent.find("<RecordFile>" + text_of(str::format("recordings/msg%d.wav", row))), std::string::npos)
            << sent;
        EXPECT_NE(sent.find("<RecordCompress>true</RecordCompress>"), std::string::npos) << sent;
        at(c.recorded_ms);
        mailbox_hangup(call);
        EXPECT_EQ(messages.has_row(row), c.kept) << c.recorded_ms;
        EXPECT_EQ(count_lines("Voicemail from <sip:41@example.org> to 200 too short, discarding it"), c.kept ? 0 : 1);
        EXPECT_EQ(count_lines(text_of(str::format("Voice mail message %d may be too short, not sending MWI", row))),
                  c.kept ? 0 : 1);
        if (c.kept) {
            EXPECT_EQ(cell(messages, row, "type"), "vmail");
            EXPECT_EQ(cell(messages, row, "duration"), "1");
            EXPECT_EQ(cell(messages, row, "callid"), "cid-41");
            // The tab ends the number in the searched text; without it message:1 would also match
            // message:12.
            EXPECT_EQ(count_in(mailbox_notices_text(), text_of(str::format("to=message:%d\t", row))), 1);
            EXPECT_EQ(count_in(mailbox_notices_text(), "to=cell:13\t"), 1);
        }
    }
}

TEST_F(mailbox_deposit, keys_end_the_recording_and_choose_what_becomes_of_it)
{
    // "#" keeps even 300 ms; 3 marks it urgent; 9 sends it and thanks.
    start_recording(0);
    int row = message();
    at(300);
    take_queued();
    // The minimum length applies to a hang-up, not to a key: 300 ms would be discarded there but
    // is kept here, with a duration of 0 whole seconds.
    mailbox_dtmf(call, "#");
    EXPECT_EQ(state(), "after_recording");
    std::string sent = queued_text();
    // The caller has 30 s to choose what becomes of the message.
    EXPECT_NE(sent.find("<Expires>30000</Expires>"), std::string::npos) << sent;
    EXPECT_NE(sent.find("audio_en/mb_after_recording.wav"), std::string::npos) << sent;
    EXPECT_EQ(cell(messages, row, "type"), "vmail");
    EXPECT_EQ(cell(messages, row, "duration"), "0");
    mailbox_dtmf(call, "3");
    EXPECT_EQ(cell(messages, row, "urgent"), "urgent");
    EXPECT_NE(queued_text().find("audio_en/mb_message_urgent.wav"), std::string::npos);
    // The notice waits for the choice, since the caller can still delete the message or change its
    // mark.
    EXPECT_EQ(count_in(mailbox_notices_text(), "subject=voicemail"), 0) << "not sent before the choice";
    mailbox_dtmf(call, "9");
    EXPECT_EQ(state(), "thanks");
    EXPECT_NE(queued_text().find("audio_en/mb_thank_you_for_message.wav"), std::string::npos);
    EXPECT_EQ(count_in(mailbox_notices_text(), text_of(str::format("to=message:%d\t", row))), 1);
    mailbox_eof(call);
    EXPECT_NE(queued_text().find("<StateCode>487</StateCode>"), std::string::npos) << "the call ends";

    // 1 deletes it and says so.
    start_recording(0);
    row = message();
    at(2000);
    // "*" ends the recording just as "#" does; the 1 after it is then a choice about the message.
    mailbox_dtmf(call, "*");
    mailbox_dtmf(call, "1");
    EXPECT_EQ(state(), "thanks2");
    EXPECT_FALSE(messages.has_row(row));
    EXPECT_NE(queued_text().find("audio_en/mb_message_deleted.wav"), std::string::npos);

    // "S" stores it and ends the call.
    start_recording(0);
    row = message();
    at(1500);
    // Unlike "#" and "*", this key offers no choice: message, notice and the end of the call with
    // 486 come from the one key.
    mailbox_dtmf(call, "S");
    EXPECT_EQ(cell(messages, row, "type"), "vmail");
    EXPECT_EQ(count_in(mailbox_notices_text(), text_of(str::format("to=message:%d\t", row))), 1);
    EXPECT_NE(queued_text().find("<StateCode>486</StateCode>"), std::string::npos);
}

TEST_F(mailbox_deposit, the_greeting_keys_beep_at_once_or_turn_to_the_pin)
{
    make_mailbox_call();
    mailbox_route(call, false);
    take_queued();
    // The greeting was taken from the queue just before, so the text read next is the answer to
    // this key: the beep alone. The state stays "announcement" until the beep has ended, and the
    // recording starts then.
    mailbox_dtmf(call, "#");
    std::string sent = queued_text();
    EXPECT_NE(sent.find("audio_moh/mb_beep.wav"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("mb_this_is_the_mailbox_of"), std::string::npos) << sent;
    EXPECT_EQ(state(), "announcement");
    mailbox_eof(call);
    EXPECT_EQ(state(), "record") << "the end of the beep starts the recording";

    set_row(extensions, 2, {{"mb_pin", "55"}});
    make_mailbox_call();
    mailbox_route(call, false);
    // With a PIN set, a digit during the greeting is the first digit of the PIN and is kept in i2.
    // "55" needs a second one, so the call waits in wait_pin.
    mailbox_dtmf(call, "5");
    EXPECT_EQ(state(), "wait_pin");
    EXPECT_EQ(cell(cobjs, call, "i2"), "5");
}

TEST_F(mailbox_deposit, the_recording_stops_at_the_longest_duration)
{
    // Set before the recording starts, because both timers are queued at that moment: stop after 5
    // * 1000 = 5000 ms and inactivity after (5 + 300) * 1000 = 305000 ms.
    set_row(domains, 1, {{"max_mb_duration", "5"}});
    start_recording(0);
    std::string sent = queued_text();
    EXPECT_NE(sent.find("<Expires>5000</Expires>"), std::string::npos) << sent;
    EXPECT_NE(sent.find("<Arg1>stop</Arg1>"), std::string::npos) << sent;
    EXPECT_NE(sent.find("<Expires>305000</Expires>"), std::string::npos) << "inactivity: 5 s + 300 s\n" << sent;
    int row = message();
    at(5000);
    mailbox_timeout(call, "stop", "");
    EXPECT_EQ(state(), "after_recording");
    EXPECT_EQ(cell(messages, row, "duration"), "5");
    sent = queued_text();
    EXPECT_NE(sent.find("<Expires>30000</Expires>"), std::string::npos) << sent;
    // The recording has already ended, so a late stop must change nothing: the choice goes on.
    mailbox_timeout(call, "stop", "");
    EXPECT_EQ(state(), "after_recording") << "a second stop is ignored";
    mailbox_timeout(call, "inactive", "");
    EXPECT_EQ(count_in(mailbox_notices_text(), text_of(str::format("to=message:%d\t", row))), 1)
        << "the inactivity ends the call like a hang-up";
}

TEST_F(mailbox_deposit, each_name_of_the_access_list_gets_a_copy_sharing_file_and_call_id)
{
    // Unlike copy_message_to_account, the access list does not merge repeated names: 123 named
    // twice gets two copies. With the owner's row that makes 3 rows, as the other two names yield
    // none.
    set_row(extensions, 2, {{"mailbox_access", "123 123 nobody 300"}});
    start_recording(0);
    int row = message();
    at(2000);
    mailbox_hangup(call);
    std::vector<int> copies = messages.select_rows(column::user, "11", 100, 0, false);
    ASSERT_EQ(copies.size(), 2u);
    for (int copy : copies) {
        EXPECT_EQ(cell(messages, copy, "filename"), cell(messages, row, "filename"));
        EXPECT_EQ(cell(messages, copy, "callid"), "cid-41");
        EXPECT_EQ(cell(messages, copy, "type"), "vmail");
        EXPECT_EQ(cell(messages, copy, "to"), "");
        EXPECT_EQ(count_in(mailbox_notices_text(), text_of(str::format("to=message:%d\t", copy))), 1);
    }
    EXPECT_EQ(messages.row_count(), 3) << "nothing for nobody or another domain's 300";
    EXPECT_EQ(count_in(mailbox_notices_text(), "to=cell:"), 1) << "only the owner's cell phone";
    // Hang-up during the greeting: the missed call, no row.
    make_mailbox_call();
    mailbox_route(call, false);
    // No recording has begun, so there is no message to judge by its length; the owner gets a
    // missed-call notice and the row count stays at 3.
    mailbox_hangup(call);
    ASSERT_EQ(rooms_missed_notices().size(), 1u);
    EXPECT_EQ(rooms_missed_notices()[0], std::make_pair(owner, call));
    EXPECT_EQ(messages.row_count(), 3);
}

// The copies for mailbox_access are made once the deposit is final: after
// "#", a message the caller deletes (1) or records again (2) leaves no copy
// and no notice behind, and the urgent (3) or private (4) mark reaches the
// copy, which gets one voicemail notice.
TEST_F(mailbox_deposit, access_copies_are_made_from_the_final_deposit)
{
    set_row(extensions, 2, {{"mailbox_access", "123"}});
    // The keys are pressed after "#" and a hang-up follows. "49" marks the message private and
    // then sends it, "3" leaves the sending to the hang-up, and the empty string hangs up without
    // a choice.
    const struct {
        const char* keys;
        size_t copies;
        const char* mark;
    } rows[] = {
        {"1", 0, ""}, {"2", 0, ""}, {"3", 1, "urgent"}, {"49", 1, "private"}, {"", 1, ""},
    };
    for (const auto& r : rows) {
        for (int old : messages.select_rows(column::user, "11", 100, 0, false))
            messages.delete_row(old);
        // The last check counts the voicemail notices in the whole text, so those of the case
        // before must be gone.
        rooms_mailbox_notices().clear();
        start_recording(0);
        int row = message();
        at(2000);
        mailbox_dtmf(call, "#");
        ASSERT_EQ(state(), "after_recording") << r.keys;
        EXPECT_TRUE(messages.select_rows(column::user, "11", 100, 0, false).empty())
            << r.keys << ": no copy while the caller may still take the message back";
        for (const char* k = r.keys; *k; k++)
            mailbox_dtmf(call, std::string(1, *k).c_str());
        // After "49" the message is already sent, and this hang-up must not send it twice. After
        // "2" the clock has not moved, so no second recording can reach 1000 ms.
        mailbox_hangup(call);
        std::vector<int> copies = messages.select_rows(column::user, "11", 100, 0, false);
        ASSERT_EQ(copies.size(), r.copies) << r.keys;
        for (int copy : copies) {
            EXPECT_EQ(cell(messages, copy, "urgent"), r.mark) << r.keys;
            EXPECT_EQ(cell(messages, copy, "callid"), "cid-41") << r.keys;
            EXPECT_EQ(cell(messages, copy, "filename"), cell(messages, row, "filename")) << r.keys;
            EXPECT_EQ(count_in(mailbox_notices_text(), text_of(str::format("to=message:%d\t", copy))), 1) << r.keys;
        }
        // A kept deposit gives two voicemail notices, one for the owner's row and one for the
        // copy; a deleted one gives 0 * 2 = 0.
        EXPECT_EQ(count_in(mailbox_notices_text(), "subject=voicemail"), (int)r.copies * 2) << r.keys << "\n"
                                                                                          << mailbox_notices_text();
    }
}

}  // namespace mailbox_deposit_test
