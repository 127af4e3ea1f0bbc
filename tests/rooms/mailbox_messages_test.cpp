// The message rows of rooms/mailbox_messages: counting with ordinals (new
// first, saved after, ordinals in selection order), the 60/61-second rule
// for a missing file, the skipped types; deletion keeping a file another row
// names and removing an unnamed comment; the deposit's rows selected by
// Call-ID and file together, none for an empty Call-ID; sending a message on
// (one copy with its own file per extension, none of an empty file); the
// Diversion value in its forms.
#include <gtest/gtest.h>

#include <string>

#include "accounts/caller_identity.h"
#include "db/column_names.h"
#include "rooms/call_diversion.h"
#include "rooms_fixture.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

namespace mailbox_messages_test {

// Builds message rows with add_message, runs one function on them and checks the rows, the queued
// file commands and the notices together. Rows can share a sound file, so deleting or marking one
// is also checked against the others that name the file or carry the same Call-ID. The clock is
// set by hand where the age of a row decides. The last test leaves the messages aside and checks
// the Diversion text stored on a call object.
class mailbox_messages : public rooms_test {};

TEST_F(mailbox_messages, counting_lists_new_then_saved_with_ordinals_in_storage_order)
{
    int heard = add_message(owner, "vmail", "false");
    int fresh = add_message(owner, "vmail", "true");
    int urgent = add_message(owner, "vmail", "true");
    messages.set(urgent, column::urgent, "urgent", false, false);
    int secret = add_message(owner, "vmail", "false");
    messages.set(secret, column::urgent, "private", false, false);
    add_message(owner, "rec", "true");
    add_message(owner, "msg", "true");
    // A message still of type "com" counts as a new one, while the "rec" and "msg" rows and the
    // row of account 11 are left out and take no ordinal.
    int deposit = add_message(owner, "com", "true");
    add_message(11, "vmail", "true");
    user_message_counts counts;
    str list = count_user_messages(owner, counts);
    // The ordinals follow the selection order: heard 1, fresh 2, urgent 3, secret 4, deposit 5.
    // The list then puts the new ones first, so it reads 2, 3, 5, 1, 4.
    EXPECT_EQ(text_of(list), str::format("%d:2 %d:3 %d:5 %d:1 %d:4", fresh, urgent, deposit, heard, secret).c_str());
    EXPECT_EQ(counts.new_count, 3);
    EXPECT_EQ(counts.old_count, 2);
    // The urgent and private counts are parts of the totals, not additions: the urgent message is
    // one of the 3 new ones, the private one is among the 2 saved.
    EXPECT_EQ(counts.new_urgent, 1);
    EXPECT_EQ(counts.old_urgent, 0);
    EXPECT_EQ(counts.old_private, 1);
    EXPECT_EQ(counts.new_private, 0);
}

TEST_F(mailbox_messages, a_missing_file_is_kept_for_sixty_seconds_then_its_row_goes)
{
    // The age is taken in whole seconds and must exceed 60: 60999 ms is 60 s and the row stays,
    // 61000 ms is 61 s and it goes.
    struct {
        const char* what;
        uint64_t after_ms;
        bool kept;
    } cases[] = {{"60 s old", 60999, true}, {"61 s old", 61000, false}};
    for (const auto& c : cases) {
        at(0);
        int row = add_message(owner, "vmail", "true", "");
        // The "rec" row never shows in new_count, yet its file is checked like the others:
        // counting also cleans up the types it skips.
        int skipped = add_message(owner, "rec", "true", "");
        at(c.after_ms);
        forget_log(c.what);
        user_message_counts counts;
        count_user_messages(owner, counts);
        EXPECT_EQ(counts.new_count, c.kept ? 1 : 0) << c.what;
        EXPECT_EQ(messages.has_row(row), c.kept) << c.what;
        EXPECT_EQ(messages.has_row(skipped), c.kept) << c.what << ": a skipped type goes the same way";
        EXPECT_EQ(count_lines(text_of(str::format("Message file recordings/msg%d.wav was removed (age=61), "
                                                  "removing associated message", row))),
                  c.kept ? 0 : 1)
            << c.what;
        // The rows of the 60 s case are still there and must not reach the next case.
        messages.delete_row(row);
        messages.delete_row(skipped);
    }
}

TEST_F(mailbox_messages, a_shared_file_stays_until_its_last_row_and_an_unnamed_comment_goes)
{
    // Two accounts name one file, so deleting the first row may remove its comment but not the
    // sound the second row still needs.
    int first = add_message(owner, "vmail", "true", "audio", "recordings/msg50.wav");
    int second = add_message(11, "vmail", "true", "", "recordings/msg50.wav");
    messages.set(first, column::comment, "recordings/comment1.wav", false, false);
    // Empties the queue, so the text read after delete_message holds the commands of the deletion
    // alone.
    take_queued();
    delete_message(first);
    std::string sent = queued_text();
    EXPECT_EQ(sent.find("recordings/msg50.wav"), std::string::npos) << "the other row names the file\n" << sent;
    EXPECT_NE(sent.find("recordings/comment1.wav"), std::string::npos) << "no row names the comment\n" << sent;
    EXPECT_FALSE(messages.has_row(first));
    delete_message(second);
    sent = queued_text();
    EXPECT_NE(sent.find("<sns:DeleteFile>"), std::string::npos) << sent;
    EXPECT_NE(sent.find("recordings/msg50.wav"), std::string::npos) << sent;
    delete_message(second);
    EXPECT_EQ(queued_text(), "") << "a row that is gone deletes nothing";
    EXPECT_EQ(check_message_references(str("recordings/msg50.wav"), false), 0);
}

// The rows of a deposit for the acting owner: its Call-ID and file, owned by
// the owner or by an extension of the owner's mailbox_access (200 names 123;
// 123 names nobody, so 123 reaches only its own copy).
TEST_F(mailbox_messages, the_rows_of_a_deposit_are_those_of_its_call_id_and_file)
{
    // The access works one way: 200 acts on the rows of 123, but 123 does not act on those of 200.
    set_row(extensions, 2, {{"mailbox_access", "123"}});
    int own = add_message(owner, "vmail", "true", "a", "recordings/msg60.wav");
    int access_copy = add_message(11, "vmail", "true", "", "recordings/msg60.wav");
    int other_deposit = add_message(11, "vmail", "true", "b", "recordings/msg61.wav");
    int no_call_id = add_message(owner, "vmail", "true", "c", "recordings/msg62.wav");
    int no_call_id_other = add_message(11, "vmail", "true", "d", "recordings/msg63.wav");
    int foreign = add_message(14, "vmail", "true", "", "recordings/msg60.wav");
    // Four rows share the Call-ID and differ in file or owner, so the Call-ID alone would select
    // too much. The two rows left out serve the checks with an empty Call-ID.
    for (int row : {own, access_copy, other_deposit, foreign})
        messages.set(row, column::callid, "cid-7", false, false);
    mark_messages_read(str("cid-7"), str("recordings/msg60.wav"), 11);
    EXPECT_EQ(cell(messages, access_copy, "new"), "false");
    EXPECT_EQ(cell(messages, own, "new"), "true") << "123 does not act for 200";
    mark_messages_read(str("cid-7"), str("recordings/msg60.wav"), owner);
    EXPECT_EQ(cell(messages, own, "new"), "false");
    EXPECT_EQ(cell(messages, other_deposit, "new"), "true") << "same leg, another mailbox's file";
    EXPECT_EQ(cell(messages, foreign, "new"), "true") << "a row of an account outside 200's access list";
    // The file does match this row, so the empty Call-ID is the reason nothing is marked.
    mark_messages_read(str(), str("recordings/msg62.wav"), owner);
    EXPECT_EQ(cell(messages, no_call_id, "new"), "true") << "an empty Call-ID selects nothing";
    delete_messages_of_call(str(), str("recordings/msg63.wav"), 11);
    EXPECT_TRUE(messages.has_row(no_call_id) && messages.has_row(no_call_id_other));
    delete_messages_of_call(str("cid-7"), str("recordings/msg60.wav"), owner);
    EXPECT_FALSE(messages.has_row(own));
    // This shows that 200 reaches the copy of 123: the copy was already marked read by 123 itself,
    // so the marking for the owner could not prove it.
    EXPECT_FALSE(messages.has_row(access_copy));
    EXPECT_TRUE(messages.has_row(other_deposit));
    EXPECT_TRUE(messages.has_row(foreign));
}

TEST_F(mailbox_messages, a_message_goes_on_once_to_each_extension_with_its_own_file)
{
    int row = add_message(owner, "vmail", "false", "RIFF-audio");
    messages.set(row, column::urgent, "urgent", false, false);
    // Five names give two copies, one for 123 and one for 200. Each copy is new although the
    // original was heard, and keeps the urgent mark.
    ASSERT_TRUE(copy_message_to_account(11, owner, row, str("123 123 200 nobody 300")));
    std::vector<int> to_123 = messages.select_rows(column::user, "11", 100, 0, false);
    ASSERT_EQ(to_123.size(), 1u) << "one copy for 123 however often it is named";
    int copy = to_123[0];
    EXPECT_EQ(cell(messages, copy, "filename"), text_of(str::format("recordings/msg%d.wav", copy)));
    EXPECT_EQ(text_of(read_file(str::format("recordings/msg%d.wav", copy), true)), "RIFF-audio");
    EXPECT_EQ(cell(messages, copy, "type"), "vmail");
    EXPECT_EQ(cell(messages, copy, "new"), "true");
    EXPECT_EQ(cell(messages, copy, "urgent"), "urgent");
    // Without a Call-ID the copy is no part of the original deposit: marking or deleting that
    // deposit by its Call-ID leaves it alone.
    EXPECT_EQ(cell(messages, copy, "callid"), "");
    EXPECT_EQ(messages.select_rows(column::user, "13", 100, 0, false).size(), 2u) << "200 itself gets a copy";
    EXPECT_EQ(messages.select_rows(column::user, "14", 100, 0, false).size(), 0u) << "300 is in another domain";
    EXPECT_EQ(count_in(mailbox_notices_text(), "subject=voicemail"), 2);
    EXPECT_EQ(count_in(mailbox_notices_text(), "to=cell:"), 2);

    // Counted before the two source rows are added, so the total must grow by exactly those 2 once
    // the three refused copies are done.
    int rows_before = messages.row_count();
    int empty = add_message(owner, "vmail", "true", "");
    int missing = add_message(owner, "vmail", "true", "", "recordings/none.wav");
    EXPECT_FALSE(copy_message_to_account(11, owner, empty, str("123")));
    EXPECT_FALSE(copy_message_to_account(11, owner, missing, str("123")));
    // The source is the good message copied above, so the refusal comes from the target.
    EXPECT_FALSE(copy_message_to_account(15, owner, row, str("night"))) << "a service flag takes no message";
    EXPECT_EQ(messages.row_count(), rows_before + 2) << "no row for a copy of nothing";
}

TEST_F(mailbox_messages, the_diversion_value_has_the_tel_form_unless_the_style_is_sip)
{
    set_row(extensions, 2, {{"display_name", ""}});
    // The style is compared exactly: "SIP" in capitals still gives the tel form, and the sip form
    // needs "sip" as set below.
    struct {
        const char* style;
        const char* reason;
        const char* value;
    } cases[] = {
        {"", "user-busy", "<tel:200>;reason=user-busy;screen=no;privacy=off"},
        {"SIP", "no-answer", "<tel:200>;reason=no-answer;screen=no;privacy=off"},
    };
    // One call object serves the whole test; each call replaces the value of the one before.
    int call_object = cobjs.new_row(false);
    for (const auto& c : cases) {
        set_setting_raw(setting_diversion_style, str(c.style));
        set_call_diversion(call_object, owner, str(c.reason));
        EXPECT_EQ(cell(cobjs, call_object, "diversion"), c.value) << c.style;
    }
    set_setting_raw(setting_diversion_style, str("sip"));
    set_call_diversion(call_object, owner, str("unconditional"));
    std::string sip = cell(cobjs, call_object, "diversion");
    EXPECT_EQ(sip, text_of(get_account_name_addr(owner, str())) + ";reason=unconditional;screen=no;privacy=off");
    // The expected value above is built with get_account_name_addr, so the address is checked here
    // once more as plain text.
    EXPECT_NE(sip.find("sip:200@example.org"), std::string::npos) << sip;
    // Sets the style back to empty, so it does not stay "sip" for what runs next.
    set_setting_raw(setting_diversion_style, str());
}

}  // namespace mailbox_messages_test
