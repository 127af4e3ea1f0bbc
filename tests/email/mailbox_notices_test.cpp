// The voicemail and recording notices in process: the mail of each style and
// what each option does to the row (a table of cases); the attachment name;
// a written "rec" file getting its duration and its mail, a recording meant
// for a message's comment appended to it, a call recording in `wipers`
// announced to the administrators and to the SOAP server (the Call-ID's
// markup escaped, read back unchanged by python's xml.etree); the cell-phone
// calls; the newest call record of an account.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtin/dictionary.h"
#include "builtin/web_pages.h"
#include "calls/caller_script_hooks.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "email/mailbox_notices.h"
#include "email/spool.h"
#include "net/http_client.h"
#include "runtime/encoding.h"
#include "runtime/files.h"
#include "runtime/time.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "tests/common/command_output.h"
#include "tests/common/email_record.h"
#include "tests/email/email_test_dir.h"
#include "tests/email/str_text.h"

namespace mailbox_notices_test {

// The caller calls asked for (account, From, To); none is made, so the
// message-waiting start that follows finds no call and dials nothing.
std::vector<std::vector<str>> created_calls;

// Builds one reachable mailbox: a domain, an extension with a mail address, an alias and the
// account that ties them together by row number. Mails are read back from the spool directory, web
// requests from their queue and calls from created_calls, so the tests check what was asked for
// without a mail server, a SOAP server or a phone.
class mailbox_notices : public email_dir_test {
protected:
    int domain = 0, account = 0, extension = 0, alias = 0;
    // The messages made by add_message, for TearDown. It may still list a row that a test or the
    // voicemail sender has already deleted.
    std::vector<int> rows;

    void SetUp() override
    {
        email_dir_test::SetUp();
        load_schema_once();
        // The flag outlives the fixture, so the built-in files and the call record columns are
        // registered by the first test only, while the dictionary is loaded for each test.
        static bool files = false;
        if (!files) {
            web_pages::init();
            add_cdr_columns();
        }
        files = true;
        load_dictionary();
        set_setting_raw(setting_email_from, "PBX <pbx@x.test>");
        set_setting_raw(setting_email_global, "true");
        // Shows up as the prefix of the recording notice's subject, "Office: Recording available".
        set_setting_raw(setting_sys_name, "Office");
        domain = domains.new_row(false);
        domains.set(domain, column::name, "x.test", false, false);
        domains.set(domain, column::code_vme, "*97", false, false);
        extension = extensions.new_row(false);
        extensions.set(extension, column::email_address, "ann@x.test", false, false);
        alias = user_alias.new_row(false);
        user_alias.set(alias, column::name, "202", false, false);
        user_alias.set(alias, column::domain, str(domain, 0), false, false);
        account = users.new_row(false);
        users.set(account, column::domain, str(domain, 0), false, false);
        users.set(account, column::id, str(extension, 0), false, false);
        users.set(account, column::type, "extensions", false, false);
        users.set(account, column::alias, str(alias, 0), false, false);
        // Alias and account point at each other. This half has to wait until the account has its
        // row number.
        user_alias.set(alias, column::user, str(account, 0), false, false);
        web_requests.clear();
        created_calls.clear();
        // Records the three arguments as text and returns 0 in place of a call. The hook is shared
        // by the whole program, hence the reset in TearDown.
        caller_script.create = [](int account_id, const str& from, const str& to) {
            created_calls.push_back({str(account_id, 0), from, to});
            return 0;
        };
    }

    void TearDown() override
    {
        caller_script = caller_script_hooks{};
        for (int row : rows)
            messages.delete_row(row);
        users.delete_row(account);
        user_alias.delete_row(alias);
        extensions.delete_row(extension);
        domains.delete_row(domain);
        // Goes back to the catalogue's default values rather than to empty text, and includes the
        // settings that only single tests change.
        for (int id : {setting_email_from, setting_email_global, setting_sys_name, setting_email_list_performance,
                       setting_soap_mailbox_file, setting_send_recording})
            set_setting_raw(id, setting_catalogue_entry(id).default_value);
        web_requests.clear();
        walltime_pin(0);
        email_dir_test::TearDown();
    }

    // Makes a new, 12-second message from Bob (201) in the fixture's mailbox. Tests rely on these
    // values: the subject is built from the From cell, and the duration test expects 12 to be
    // replaced.
    int add_message(const char* type, const char* file)
    {
        int row = messages.new_row(false);
        rows.push_back(row);
        messages.set(row, column::user, str(account, 0), false, false);
        messages.set(row, column::from, "\"Bob\" <sip:201@x.test>", false, false);
        messages.set(row, column::filename, file, false, false);
        messages.set(row, column::type, type, false, false);
        messages.set(row, column::new_, "true", false, false);
        messages.set(row, column::duration, "12", false, false);
        messages.set(row, column::callid, "c-1", false, false);
        return row;
    }

    // Both cells belong to the extension, not to a message: the first picks the form of the mail,
    // the second what becomes of the message once the mail is queued.
    void style(const char* vmail, const char* option)
    {
        extensions.set(extension, column::email_vmail, vmail, false, false);
        extensions.set(extension, column::vmail_option, option, false, false);
    }
};

TEST_F(mailbox_notices, each_style_mails_and_each_option_changes_the_row)
{
    // The option acts only if a mail is made: "none" and an empty style leave the row alone even
    // with "delete". A plain mail with "delete" removes the row at once. With an attachment the
    // row stays and turns to type "email", because the spooled audio part still refers to it by
    // number; only this case carries "true" in that reference.
    struct style_case {
        const char* vmail;
        const char* option;
        const char* content_type;   // prefix; nullptr: no mail
        const char* reference;      // the audio part's text
        bool row_kept;
        const char* type;
        const char* is_new;
    } cases[] = {
        {"attach", "delete", "multipart/mixed;boundary=\"b-", "%d true", true, "email", "true"},
        {"attach", "read", "multipart/mixed;boundary=\"b-", "%d false", true, "vmail", "false"},
        {"attach", "", "multipart/mixed;boundary=\"b-", "%d false", true, "vmail", "true"},
        {"plain", "read", "text/html;charset=\"utf-8\"", nullptr, true, "vmail", "false"},
        {"plain", "delete", "text/html;charset=\"utf-8\"", nullptr, false, "", ""},
        {"none", "delete", nullptr, nullptr, true, "vmail", "true"},
        {"", "delete", nullptr, nullptr, true, "vmail", "true"},
    };
    for (const style_case& c : cases) {
        // Empties the spool so that the count below belongs to this case alone.
        clear_spooled_mails(dir);
        style(c.vmail, c.option);
        int row = add_message("vmail", "recordings/msg17.wav");
        send_voicemail_email(row);
        std::vector<spooled_mail> m = spooled_mails(dir);
        std::string label = std::string(c.vmail) + "/" + c.option;
        // An ASSERT, because m[0] is read further down and must exist whenever a mail is expected.
        ASSERT_EQ(m.size(), c.content_type ? 1u : 0u) << label;
        EXPECT_EQ(messages.has_row(row), c.row_kept) << label;
        // The cells are compared only while the row exists; the case that deletes it has empty
        // expectations.
        if (c.row_kept) {
            EXPECT_EQ(text(messages.get(row, column::type)), c.type) << label;
            EXPECT_EQ(text(messages.get(row, column::new_)), c.is_new) << label;
        }
        if (!c.content_type)
            continue;
        EXPECT_EQ(m[0].to, "<ann@x.test>");
        EXPECT_EQ(m[0].subject, "New voicemail from Bob (201)") << label;
        // Compares the beginning only, since the boundary goes on after "b-" with text the test
        // does not fix.
        EXPECT_EQ(m[0].content_type.rfind(c.content_type, 0), 0u) << m[0].content_type;
        std::string page;
        // Only the voicemail sender marks the spool file with its row and
        // mailbox: the audio goes in for that part alone.
        std::string spool_text = text(read_file(str((dir + "/spool/" + m[0].file).c_str()), true));
        // For message 3 of account 1 the line would read "Voicemail: 3 1". The next check works
        // both ways: the line must be there with an attachment and must be absent from a plain
        // mail.
        std::string marked = "\r\nVoicemail: " + std::to_string(row) + " " + std::to_string(account) + "\r\n";
        EXPECT_EQ(spool_text.find(marked) != std::string::npos, c.reference != nullptr) << label << spool_text;
        if (c.reference) {
            EXPECT_EQ(m[0].transfer_encoding, "");
            const std::string& b = m[0].body;
            EXPECT_EQ(b.rfind("This is a multi-part message in MIME format.\r\n\r\n--b-", 0), 0u) << b;
            // Up to the next boundary, the part's whole content is the reference, for example "3
            // false" for row 3, although its header already announces base64. The audio itself is
            // not in the spool file.
            std::string audio = "Content-Transfer-Encoding: base64\r\nContent-Disposition: "
                                "attachment;filename=\"msg17.wav\"\r\nContent-Type: audio/wav;name=\"msg17.wav\"\r\n\r\n" +
                                text(str::format(c.reference, row)) + "\r\n--b-";
            EXPECT_NE(b.find(audio), std::string::npos) << b;
            std::string html_head = "Content-Type: text/html;charset=\"utf-8\"\r\n\r\n";
            size_t head = b.find(html_head);
            ASSERT_NE(head, std::string::npos) << b;
            // The page is base64, which has no empty line inside, so the first blank line after
            // the part's head is its end.
            size_t start = head + html_head.size(), end = b.find("\r\n\r\n", start);
            page = text(base64_decode(str(b.data() + start, (int)(end - start))));
        } else {
            EXPECT_EQ(m[0].transfer_encoding, "base64");
            page = spooled_mail_page(m[0]);
        }
        // From here both forms are treated alike: the decoded page must carry the same title as
        // the mail's subject, and the domain's voicemail code.
        EXPECT_NE(page.find("<title>New voicemail from Bob (201)</title>"), std::string::npos) << page;
        EXPECT_NE(page.find("<td>*97</td>"), std::string::npos) << page;
    }
}

TEST_F(mailbox_notices, the_star_code_table_lists_only_the_codes_the_domain_has)
{
    style("plain", "");
    // The last two cases have no usable code at all: one cell is empty, the other a single blank,
    // and both must make the paragraph and its table disappear. The second case adds a code and so
    // a second row.
    struct code_case {
        const char* vme;
        const char* dnde;
        int rows;           // table rows with a code
        bool table;         // the paragraph and table at all
    } cases[] = {{"*97", "", 1, true}, {"*97", "*78", 2, true}, {"", "", 0, false}, {" ", "", 0, false}};
    for (const code_case& c : cases) {
        clear_spooled_mails(dir);
        domains.set(domain, column::code_vme, c.vme, false, false);
        domains.set(domain, column::code_dnde, c.dnde, false, false);
        send_voicemail_email(add_message("vmail", "recordings/msg17.wav"));
        std::vector<spooled_mail> m = spooled_mails(dir);
        ASSERT_EQ(m.size(), 1u);
        std::string page = spooled_mail_page(m[0]);
        std::string label = std::string(c.vme) + "/" + c.dnde;
        // No row whose code cell is empty.
        EXPECT_EQ(page.find("<tr><td></td>"), std::string::npos) << label << page;
        EXPECT_EQ(page.find("<tr><td> </td>"), std::string::npos) << label << page;
        // Counts the table rows whose first cell begins with a star, so rows of other tables on
        // the page do not count.
        int rows = 0;
        for (size_t at = page.find("<tr><td>*"); at != std::string::npos; at = page.find("<tr><td>*", at + 1))
            rows++;
        EXPECT_EQ(rows, c.rows) << label << page;
        EXPECT_EQ(page.find("<td>*78</td>") != std::string::npos, c.dnde[0] != 0) << label;
        // The page has one table in any case. First and last closing tag are at different places
        // only if the star code table is there too.
        EXPECT_EQ(page.find("</table>") != page.rfind("</table>"), c.table) << label << page;
    }
}

TEST_F(mailbox_notices, the_attachment_is_named_by_the_second_field_of_the_file)
{
    // The name is split at the slash and the second piece taken; a file without a directory, as in
    // the next line, keeps its whole name.
    EXPECT_EQ(text(voicemail_attachment_name("recordings/msg17.wav")), "msg17.wav");
    EXPECT_EQ(text(voicemail_attachment_name("msg5.wav")), "msg5.wav");
}

TEST_F(mailbox_notices, a_written_recording_gets_its_duration_and_its_mail)
{
    style("plain", "");
    walltime start;
    start.set_seconds(1800000000);
    // The clock stands 7.4 seconds after the start, which must be stored as 7 whole seconds in
    // place of the 12 from add_message.
    walltime_pin(start.ms + 7400);
    // The duration is written in all three cases. A "rec" row also loses its new mark, whether or
    // not the setting lets a mail go out; a "msg" row stays new and sends none from here.
    struct written_case {
        const char* type;
        const char* send_recording;
        size_t mails;
        const char* is_new;
    } cases[] = {{"rec", "true", 1, "false"}, {"rec", "false", 0, "false"}, {"msg", "true", 0, "true"}};
    for (const written_case& c : cases) {
        clear_spooled_mails(dir);
        set_setting_raw(setting_send_recording, c.send_recording);
        int row = add_message(c.type, "recordings/r.wav");
        // The duration is measured from this cell to the pinned clock, so both come from the same
        // start value.
        messages.set(row, column::start, start.to_text(), false, false);
        send_recording_email("recordings/r.wav");
        EXPECT_EQ(text(messages.get(row, column::duration)), "7") << c.type;
        EXPECT_EQ(text(messages.get(row, column::new_)), c.is_new) << c.type;
        EXPECT_EQ(spooled_mails(dir).size(), c.mails) << c.type << c.send_recording;
        // The next case uses the same file name, and the notice finds its message by that name, so
        // the old row has to go first.
        messages.delete_row(row);
    }
}

TEST_F(mailbox_notices, a_recording_for_a_comment_is_appended_to_the_message)
{
    // Writes one second and two seconds of sound in the same format, below the test's own
    // directory. The word "made" is printed only if every command before it succeeded.
    ASSERT_EQ(command_output("mkdir recordings && sox -n -r 8000 -c 1 -b 16 recordings/m.wav synth 1 sine 300 && "
                             "sox -n -r 8000 -c 1 -b 16 recordings/c.wav synth 2 sine 500 && echo made"),
              "made\n");
    int row = add_message("vmail", "recordings/m.wav");
    // No message has c.wav as its own file; the recording is matched through this comment cell.
    messages.set(row, column::comment, "recordings/c.wav", false, false);
    send_recording_email("recordings/c.wav");
    // Once joined, the comment has no life of its own: the cell is cleared, its file is removed,
    // and the message lasts 1 + 2 = 3 seconds.
    EXPECT_EQ(text(messages.get(row, column::comment)), "");
    EXPECT_FALSE(file_exists("recordings/c.wav"));
    EXPECT_NEAR(atof(command_output("soxi -D recordings/m.wav").c_str()), 3.0, 0.05);
}

// A comment in another codec than its message (GSM against 16-bit PCM)
// cannot join it: the comment keeps its file and its cell, the message its
// length.
TEST_F(mailbox_notices, a_comment_that_cannot_join_its_message_is_kept)
{
    // Rate and channels are the same in both files, so the codec is the only thing that keeps them
    // apart.
    ASSERT_EQ(command_output("mkdir recordings && sox -n -r 8000 -c 1 -b 16 recordings/m.wav synth 1 sine 300 && "
                             "sox -n -r 8000 -c 1 -e gsm-full-rate recordings/c.wav synth 2 sine 500 && echo made"),
              "made\n");
    int row = add_message("vmail", "recordings/m.wav");
    messages.set(row, column::comment, "recordings/c.wav", false, false);
    send_recording_email("recordings/c.wav");
    // The reverse of the test above: nothing may be cleared or deleted when the joining fails, or
    // the comment would be lost.
    EXPECT_EQ(text(messages.get(row, column::comment)), "recordings/c.wav");
    EXPECT_TRUE(file_exists("recordings/c.wav"));
    EXPECT_NEAR(atof(command_output("soxi -D recordings/m.wav").c_str()), 1.0, 0.05);
}

TEST_F(mailbox_notices, a_call_recording_is_announced_and_posted)
{
    set_setting_raw(setting_email_list_performance, "admin@x.test");
    set_setting_raw(setting_soap_mailbox_file, "http://127.0.0.1:8123/files");
    // Holds characters that XML reserves. They have to be escaped in the request but appear
    // unchanged in the mail, which is plain text.
    const char* call_id = "a<b'c&d@h";
    // The name is what the written file is matched by, the context becomes the request's Purpose,
    // and the info cell holds the Call-ID.
    int wiper = wipers.new_row(false);
    wipers.set(wiper, column::name, "recordings/call-9.wav", false, false);
    wipers.set(wiper, column::context, "record", false, false);
    wipers.set(wiper, column::info, call_id, false, false);
    send_recording_email("recordings/call-9.wav");
    // The row is used up by the notice.
    EXPECT_FALSE(wipers.has_row(wiper));
    std::vector<spooled_mail> m = spooled_mails(dir);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].to, "<admin@x.test>");
    EXPECT_EQ(m[0].subject, "Office: Recording available");
    // The body is unwrapped before comparing, so that its line breaks do not matter.
    EXPECT_EQ(unwrapped(m[0].body), std::string("The call with the Call-ID ") + call_id +
                                        " has been recorded. The file was written to recordings/call-9.wav.");
    // The request is only queued here, so its parts can be read without a server. The setting's
    // URL has been split into host with port and path.
    ASSERT_EQ(web_requests.size(), 1u);
    const http_client_job& job = web_requests.front();
    EXPECT_EQ(text(job.host), "127.0.0.1:8123");
    EXPECT_EQ(text(job.path), "/files");
    EXPECT_EQ(text(job.method), "POST");
    EXPECT_EQ(text(job.headers), "SOAPAction: MailboxFile\r\nContent-Type: text/xml\r\n");
    EXPECT_NE(text(job.body).find("<File>recordings/call-9.wav</File><Purpose>record</Purpose></sns:MailboxFile>"),
              std::string::npos)
        << text(job.body);
    write_file(job.body, "body.xml");
    // xmllint prints nothing for well-formed XML, so any complaint would come before "fine" and
    // fail the comparison.
    EXPECT_EQ(command_output("xmllint --noout body.xml 2>&1 && echo fine"), "fine\n");
    // The parser undoes the escaping, so the Call-ID must come back exactly as it was set. The
    // search is for a plain CallID tag, which ElementTree finds only if the element has no
    // namespace.
    EXPECT_EQ(command_output("python3 -c \"import xml.etree.ElementTree as t; "
                             "print([e.text for e in t.parse('body.xml').iter('CallID')][0])\""),
              std::string(call_id) + "\n");

    // Without the setting no request; a file nobody knows does nothing.
    web_requests.clear();
    clear_spooled_mails(dir);
    set_setting_raw(setting_soap_mailbox_file, "");
    int row = add_message("vmail", "recordings/msg3.wav");
    send_recording_email("recordings/msg3.wav");
    EXPECT_TRUE(web_requests.empty());
    messages.delete_row(row);
    // The address is set again so that the missing request can only be due to the unknown file
    // name.
    set_setting_raw(setting_soap_mailbox_file, "http://127.0.0.1:8123/files");
    send_recording_email("recordings/unknown.wav");
    EXPECT_TRUE(web_requests.empty());
    EXPECT_TRUE(spooled_mails(dir).empty());
}

TEST_F(mailbox_notices, each_cell_number_gets_a_call_when_asked_for)
{
    // Two numbers belong to the account and the third to the next account number, which must not
    // be called.
    int first = cells.new_row(false), second = cells.new_row(false), other = cells.new_row(false);
    cells.set(first, column::user, str(account, 0), false, false);
    cells.set(first, column::number, "0171555", false, false);
    cells.set(second, column::user, str(account, 0), false, false);
    cells.set(second, column::number, "0172666", false, false);
    cells.set(other, column::user, str(account + 1, 0), false, false);
    cells.set(other, column::number, "0179999", false, false);
    // An empty cell counts as not asked for, just like "false".
    for (const char* mwi : {"", "false"}) {
        extensions.set(extension, column::cell_mwi, mwi, false, false);
        start_cell_mwi_call(account);
        EXPECT_TRUE(created_calls.empty()) << mwi;
    }
    extensions.set(extension, column::cell_mwi, "true", false, false);
    start_cell_mwi_call(account);
    // An ASSERT, since the loop below indexes both entries. The calls are expected in the order in
    // which the numbers were added.
    ASSERT_EQ(created_calls.size(), 2u);
    const char* numbers[] = {"0171555", "0172666"};
    for (int i = 0; i < 2; i++) {
        std::vector<str>& r = created_calls[i];
        ASSERT_EQ(r.size(), 3u);
        EXPECT_EQ(text(r[0]), std::to_string(account));
        EXPECT_NE(text(r[1]).find("sip:202@x.test"), std::string::npos) << text(r[1]);
        // The called address is the bare number from the cell with the account's domain behind it.
        EXPECT_EQ(text(r[2]), std::string("<sip:") + numbers[i] + "@x.test>");
    }
    for (int row : {first, second, other})
        cells.delete_row(row);
}

TEST_F(mailbox_notices, the_newest_call_record_of_an_account)
{
    EXPECT_EQ(last_cdr_of_user(account), 0);
    std::vector<int> made;
    // The first account gets two records and the next account the last one. So the answer must be
    // made[1]: made[0] would be the oldest, and made[2] the newest of the whole table but of
    // another account.
    for (int owner : {account, account, account + 1}) {
        int row = cdre.new_row(false);
        cdre.set(row, column::u, str(owner, 0), false, false);
        made.push_back(row);
    }
    EXPECT_EQ(last_cdr_of_user(account), made[1]);
    EXPECT_EQ(last_cdr_of_user(account + 1), made[2]);
    for (int row : made)
        cdre.delete_row(row);
}

}  // namespace mailbox_notices_test
