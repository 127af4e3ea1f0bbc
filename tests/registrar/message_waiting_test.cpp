// An extension's message counters and the message-summary NOTIFYs built
// from them: recounts from the `messages` rows, the exact bodies, the
// unchanged count that sends nothing, counting switched off, and the
// extension that takes the account's calls.
#include <gtest/gtest.h>

#include "accounts/account_fields.h"
#include "accounts/account_notify_hooks.h"
#include "db/column_names.h"
#include "registrar/message_waiting.h"
#include "registrar/subscriber_notification.h"
#include "runtime/files.h"
#include "tests/common/rooms_wiring.h"
#include "tests/registrar/button_fixture.h"

namespace message_waiting_test {

// Expected body for an empty indicator: the Voice-Message line is left out altogether. The 741 is
// account 1's name 41 behind the mailbox prefix 7 that SetUp gives the domain.
const char* const summary_none = "Messages-Waiting: no\r\nMessage-Account: sip:741@localhost\r\n";

// Fixture that puts real notification functions behind the account hooks and gives each test a
// mailbox prefix and a directory for recordings. Tests add `messages` rows, ask for a recount and
// read the NOTIFYs back with take_sent().
class message_waiting : public button_test {
protected:
    void SetUp() override
    {
        button_test::SetUp();
        domain_code(column::mb_prefix, "7");
        // These hooks are global function pointers, so what is set here outlasts the test unless
        // TearDown clears it.
        account_notify_calls.notify_account_subscribers = notify_account_subscribers;
        account_notify_calls.send_mwi = send_mwi;
        wire_mailbox_messages();
        // message() writes its files under this relative path, so the directory has to exist
        // before the first call.
        make_directories("recordings");
    }

    void TearDown() override
    {
        account_notify_calls = {nullptr, nullptr, nullptr, nullptr};
        mailbox_message_calls = {};
        button_test::TearDown();
    }

    // A message of the account with a recording of the given size, started
    // the given seconds ago.
    static int message(int account, bool is_new, int file_bytes = 10, const char* type = "", int age = 0,
                       const char* urgent = "")
    {
        int row = messages.new_row(false);
        // The row id makes the name unique and lets a test predict the path that a log line will
        // show.
        str file = str::format("recordings/msg%d.wav", row);
        messages.set(row, column::user, str(account, 0), false, false);
        messages.set(row, column::new_, is_new ? "true" : "false", false, false);
        messages.set(row, column::type, type, false, false);
        messages.set(row, column::urgent, urgent, false, false);
        messages.set(row, column::filename, file, false, false);
        walltime start = walltime_now();
        start.add_seconds(-age);
        messages.set(row, column::start, start.to_text(), false, false);
        // With a size of 0 or less the row still names a file but none is written, which is how a
        // test makes a lost recording.
        if (file_bytes > 0)
            write_file(str(std::string(file_bytes, 'x').c_str()), file);
        return row;
    }

    // The stored text reads new/old, then urgent new/urgent old in parentheses: "2/5 (0/0)" is two
    // new and five old messages, none of them urgent.
    static std::string indicator(int account) { return text_of(get_extension_field(account, column::vm_indicator)); }
};

// Yes or no depends on the number before the slash, while the indicator's text is copied
// unchanged. "2/5 (0/0)" gives yes, "0/3 (0/0)" gives no, and "abc" or "/4", with no number in
// front, also give no.
TEST_F(message_waiting, the_summary_body_follows_the_indicator)
{
    struct summary_case {
        const char* indicator;
        const char* body;
    } cases[] = {
        {"", summary_none},
        {"2/5 (0/0)", "Messages-Waiting: yes\r\nMessage-Account: sip:741@localhost\r\nVoice-Message: 2/5 (0/0)\r\n"},
        {"0/3 (0/0)", "Messages-Waiting: no\r\nMessage-Account: sip:741@localhost\r\nVoice-Message: 0/3 (0/0)\r\n"},
        {"abc", "Messages-Waiting: no\r\nMessage-Account: sip:741@localhost\r\nVoice-Message: abc\r\n"},
        {"/4", "Messages-Waiting: no\r\nMessage-Account: sip:741@localhost\r\nVoice-Message: /4\r\n"},
    };
    for (const summary_case& c : cases) {
        ext(1, column::vm_indicator, c.indicator);
        EXPECT_EQ(text_of(make_message_summary(1)), c.body) << c.indicator;
    }
    // The hunt group "sales" (account 4) shares its row id with extension
    // 4's row: its summary must not show those counters.
    extensions.set(4, column::vm_indicator, "3/0 (0/0)", false, false);
    EXPECT_EQ(text_of(make_message_summary(4)), "Messages-Waiting: no\r\nMessage-Account: sip:7sales@localhost\r\n");
    // Without a prefix the account's bare name remains, so 741 becomes 41.
    domain_code(column::mb_prefix, "");
    ext(1, column::vm_indicator, "");
    EXPECT_EQ(text_of(make_message_summary(1)), "Messages-Waiting: no\r\nMessage-Account: sip:41@localhost\r\n");
}

TEST_F(message_waiting, a_recount_sends_only_a_change)
{
    int row = subscription(1, "message-summary");
    for (int i = 0; i < 2; i++)
        message(1, true);
    for (int i = 0; i < 5; i++)
        message(1, false);
    // Neither of these typed messages counts, nor does account 2's below. If types were ignored,
    // the indicator would read 4/5 instead of 2/5.
    message(1, true, 10, "rec");
    message(1, true, 10, "msg");
    message(2, true);
    update_mwi_state(1);
    EXPECT_EQ(indicator(1), "2/5 (0/0)");
    auto sent = take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].call_id, "sub-" + std::to_string(row));
    EXPECT_EQ(sent[0].event, "message-summary");
    EXPECT_EQ(sent[0].content_type, "application/simple-message-summary");
    EXPECT_EQ(sent[0].body,
              "Messages-Waiting: yes\r\nMessage-Account: sip:741@localhost\r\nVoice-Message: 2/5 (0/0)\r\n");

    // The same rows give the same counters, so the recount only logs. The earlier take_sent() must
    // have emptied the list for this check to mean anything.
    update_mwi_state(1);
    EXPECT_TRUE(take_sent().empty());
    EXPECT_EQ(logged_with("Nothing changed in the MWI state 2/5 (0/0) on user 41@localhost"), 1);
    EXPECT_EQ(logged_level("Nothing changed in the MWI state 2/5 (0/0) on user 41@localhost"), 5);
    // Switching the category off must silence the log line, so its count stays at 1 through a
    // third recount.
    set_log_category(3, false);
    update_mwi_state(1);
    EXPECT_EQ(logged_with("Nothing changed in the MWI state 2/5 (0/0) on user 41@localhost"), 1)
        << "a line of the application's category";
    EXPECT_TRUE(take_sent().empty());
    set_log_category(3, true);

    // Deletes the two untyped new messages and keeps the "rec" and "msg" ones, which are new as
    // well. The recount must therefore fall to 0/5, and five old messages alone do not make the
    // answer yes.
    for (int m : messages.select_rows_2(column::user, "1", column::new_, "true", 100, 0, false))
        if (messages.get(m, column::type).empty())
            messages.delete_row(m);
    update_mwi_state(1);
    sent = take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body,
              "Messages-Waiting: no\r\nMessage-Account: sip:741@localhost\r\nVoice-Message: 0/5 (0/0)\r\n");
}

TEST_F(message_waiting, urgent_messages_and_lost_recordings)
{
    // Only "urgent" enters the parentheses: one new and one old give (1/1), while "private" counts
    // as a plain old message.
    message(1, true, 10, "", 0, "urgent");
    message(1, false, 10, "", 0, "urgent");
    message(1, false, 10, "", 0, "private");
    // The two ages lie on either side of the limit after which a message without its recording is
    // dropped: 30 seconds is kept, 61 is removed.
    int fresh = message(1, true, 0, "", 30);
    int lost = message(1, true, 0, "", 61);
    // The helper writes nothing for -1, and the next line creates the file with no content. An old
    // message with an empty file must go just like one with no file.
    int empty_old = message(1, false, -1, "", 120);
    write_file(str(), messages.get(empty_old, column::filename));
    update_mwi_state(1);
    // New are the urgent one and the 30-second-old one, old are the urgent and the private one:
    // 2/2.
    EXPECT_EQ(indicator(1), "2/2 (1/1)") << "a young message without its file still counts";
    EXPECT_TRUE(messages.has_row(fresh));
    EXPECT_FALSE(messages.has_row(lost));
    EXPECT_FALSE(messages.has_row(empty_old));
    EXPECT_EQ(logged_with(str::format("Message file recordings/msg%d.wav was removed (age=61), removing "
                                      "associated message",
                                      lost)
                              .c_str()),
              1);
}

TEST_F(message_waiting, counting_switched_off_still_refreshes_the_keys)
{
    subscription(1, "message-summary");
    message(1, true);
    // Switches off counting only. The recount must leave the indicator empty and send no NOTIFY,
    // yet still update the phone's buttons.
    ext(1, column::mwi, "false");
    profile_1_on_a_buttons_phone_of_41();
    // Each pair is a button's user and type. The blf key is there to show that a mailbox change
    // does not touch it: of four keys, three get a message.
    const char* keys[][2] = {{"1", "mwi"}, {"1", "blf"}, {"1", "mwi"}, {"0", "dnd"}};
    for (int k = 0; k < 4; k++) {
        buttons.set(k + 1, column::profile, "1", false, false);
        buttons.set(k + 1, column::user, keys[k][0], false, false);
        buttons.set(k + 1, column::type, keys[k][1], false, false);
    }
    update_mwi_state(1);
    EXPECT_EQ(indicator(1), "");
    EXPECT_TRUE(take_sent().empty());
    EXPECT_EQ(button_messages(), 3) << "the owner's do-not-disturb key, then the two mailbox keys";
    ext(1, column::mwi, "");
    update_mwi_state(1);
    EXPECT_EQ(indicator(1), "1/0 (0/0)") << "an empty mwi counts";
}

TEST_F(message_waiting, the_extension_taking_the_calls_sees_the_mailbox_unless_one_registration_is_served)
{
    // Account 3 now names 41 in its cfr field, which makes it the extension that also gets 41's
    // summary.
    ext(3, column::cfr, "41");
    int own = subscription(1, "message-summary");
    int taker = subscription(3, "message-summary", 3);
    // The indicator is written by hand and no message rows exist, so this exercises send_mwi
    // without a recount.
    ext(1, column::vm_indicator, "1/0 (0/0)");
    send_mwi(1, own);
    auto sent = take_sent();
    ASSERT_EQ(sent.size(), 1u) << "to one registration only";
    EXPECT_EQ(sent[0].call_id, "sub-" + std::to_string(own));
    // A registration row as second argument limits the sending to that row. With 0, the account's
    // own subscription is served first and the taker's after it.
    send_mwi(1, 0);
    sent = take_sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].call_id, "sub-" + std::to_string(own));
    EXPECT_EQ(sent[1].call_id, "sub-" + std::to_string(taker));
    EXPECT_EQ(sent[1].body, sent[0].body) << "the taker gets the account's own summary";
}

TEST_F(message_waiting, only_an_extension_keeps_counters)
{
    // The hunt group "sales" (account 4) and the missing account 77 name
    // rows of other tables (or none): their recount must not write the
    // counters of the extension row that has the same id.
    extensions.set(4, column::vm_indicator, "3/0 (0/0)", false, false);
    message(4, true);
    message(77, true);
    update_mwi_state(4);
    update_mwi_state(77);
    update_mwi_state(0);
    // Row 4 is read directly, because account 4 is the hunt group and not the extension in that
    // row. Had its message been counted there, the text would be 1/0 (0/0).
    EXPECT_EQ(text_of(extensions.get(4, column::vm_indicator)), "3/0 (0/0)");
    EXPECT_EQ(indicator(1), "");
    EXPECT_TRUE(take_sent().empty());
}

TEST_F(message_waiting, without_a_phone_the_miss_is_logged)
{
    // No subscription is made here, so the recount still arrives at 1/0 (0/0) but has nobody to
    // send it to.
    message(1, true);
    update_mwi_state(1);
    EXPECT_TRUE(take_sent().empty());
    EXPECT_EQ(logged_with("No Reg, not sending MWI notification \"1/0 (0/0)\" to user 41@localhost"), 1);
}

}  // namespace message_waiting_test
