// The spool: file names, modes and contents of queued messages, numbers that
// skip files present, refused header values, reading files back, the retry
// names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>

#include "tests/email/str_text.h"
#include "email/spool.h"
#include "runtime/files.h"
#include "tests/email/email_test_dir.h"

// Runs the mail spool against real files in the fixture's directory: tests queue messages or lay
// files down by hand, then check what queueing, reading back and retrying leave behind. Three
// things have to agree after a step: the file names in spool/, the last number used in index.txt,
// and the pending count of email_wakeup. That count outlives a single test, so the tests that
// check it drain it first. Message identifiers differ from run to run, so the helpers cut that
// line out before a whole file is compared.
class spool_test : public email_dir_test {
protected:
    // The file text with its Message-ID line taken out into out_id (empty
    // when there is none).
    static std::string without_message_id(const std::string& text, std::string& out_id)
    {
        // Cleared before the search, so the early return also leaves the caller's string empty
        // rather than holding an earlier identifier.
        out_id.clear();
        // The pattern includes the line break before the header, so a Message-ID on the very first
        // line would not be found.
        size_t at = text.find("\r\nMessage-ID: ");
        size_t head_end = text.find("\r\n\r\n");
        // A match after the blank line belongs to the body and does not count. Without a blank
        // line head_end is npos, and the whole text is searched as headers.
        if (at == std::string::npos || at > head_end)
            return text;
        size_t end = text.find("\r\n", at + 2);
        // 14 is the length of the pattern above: two bytes of line break and twelve of
        // "Message-ID: ".
        out_id = text.substr(at + 14, end - at - 14);
        // The line break before the header goes and the one after it stays, so "A\r\nMessage-ID:
        // x\r\nB" becomes "A\r\nB".
        return text.substr(0, at) + text.substr(end);
    }

    static std::string host_name()
    {
        char name[256] = "";
        // The array is zero-filled and its last byte is kept out of the call, so a name cut off at
        // 255 bytes is still terminated.
        gethostname(name, sizeof name - 1);
        return name[0] ? name : "localhost";
    }
};

TEST_F(spool_test, queued_message_file_counter_and_mode)
{
    // Wakeups left by earlier tests would spoil the exact count checked below.
    while (email_wakeup.pending() > 0)
        email_wakeup.wait(0);
    ASSERT_TRUE(queue_email(3, "PBX <pbx@x.test>", "<a@x.test>", "u", "secret", "Hi there", "text/plain", "",
                            "line 1\r\n\r\nline 3\r\n"));
    ASSERT_EQ(spool_files(), std::vector<std::string>{"0000001-00.msg"});
    std::string first_id, second_id;
    // The password "secret" must not reach the file, and the empty transfer encoding gives no
    // header line at all.
    EXPECT_EQ(without_message_id(slurp(dir + "/spool/0000001-00.msg"), first_id),
              "From: PBX <pbx@x.test>\r\nTo: <a@x.test>\r\nUser: u\r\nDomain: 3\r\nSubject: Hi there\r\n"
              "Content-Type: text/plain\r\n\r\nline 1\r\n\r\nline 3\r\n");
    // Each message its own identifier, with the system's host name.
    EXPECT_TRUE(std::regex_match(first_id, std::regex("<[0-9]+\\.[0-9]+\\.[0-9a-z]{16}@" + host_name() + ">")))
        << first_id;
    EXPECT_EQ(slurp(dir + "/spool/index.txt"), "1");
    struct stat st;
    ASSERT_EQ(stat((dir + "/spool/0000001-00.msg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // One queued message raises the count by one; the wait then takes it off again.
    EXPECT_EQ(email_wakeup.pending(), 1);
    email_wakeup.wait(0);

    // Without counter file the number of the file present is skipped.
    ASSERT_EQ(unlink((dir + "/spool/index.txt").c_str()), 0);
    // Domain 0 and an empty user leave out their header lines, as the expected text below shows.
    ASSERT_TRUE(queue_email(0, "<pbx@x.test>", "<b@x.test>", "", "", "s", "text/plain", "8bit", "b"));
    EXPECT_EQ(spool_files(), (std::vector<std::string>{"0000001-00.msg", "0000002-00.msg"}));
    EXPECT_EQ(without_message_id(slurp(dir + "/spool/0000002-00.msg"), second_id),
              "From: <pbx@x.test>\r\nTo: <b@x.test>\r\nSubject: s\r\nContent-Type: text/plain\r\n"
              "Content-Transfer-Encoding: 8bit\r\n\r\nb");
    EXPECT_FALSE(second_id.empty());
    EXPECT_NE(first_id, second_id);
    // The counter is created again with the number really used, 2, not the first one tried.
    EXPECT_EQ(slurp(dir + "/spool/index.txt"), "2");
    // A name that is taken (a file left behind the counter) is passed over.
    put(dir + "/spool/0000003-00.msg", "From: x\r\n");
    // The counter says 2, so 3 is tried first; that file exists and must keep its contents, so the
    // message becomes 4 and the counter follows.
    ASSERT_TRUE(queue_email(0, "<pbx@x.test>", "<b@x.test>", "", "", "s", "text/plain", "", "c"));
    EXPECT_EQ(slurp(dir + "/spool/0000003-00.msg"), "From: x\r\n");
    EXPECT_NE(slurp(dir + "/spool/0000004-00.msg").find("\r\n\r\nc"), std::string::npos);
    EXPECT_EQ(slurp(dir + "/spool/index.txt"), "4");
    ASSERT_EQ(unlink((dir + "/spool/0000003-00.msg").c_str()), 0);
    ASSERT_EQ(unlink((dir + "/spool/0000004-00.msg").c_str()), 0);
    // No temporary file is left behind.
    std::string listing = text(list_directory("spool", false));
    // Three lines are index.txt and messages 1 and 2; a leftover temporary file would make a
    // fourth.
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 3) << listing;
    email_wakeup.wait(0);
}

TEST_F(spool_test, refuses_what_would_change_the_headers_or_the_envelope)
{
    while (email_wakeup.pending() > 0)
        email_wakeup.wait(0);
    // Each row has one fault in an otherwise acceptable message: an empty address, a line break
    // that would add a header or an SMTP command, a tab, or an address that is not exactly one.
    struct row {
        const char* from;
        const char* to;
        const char* user;
        const char* subject;
        const char* type;
    } rows[] = {
        {"", "<a@x.test>", "", "s", "text/plain"},
        {"<pbx@x.test>", "", "", "s", "text/plain"},
        {"<pbx@x.test>", "<a@x.test>", "", "Hi\r\nBcc: x@y", "text/plain"},
        {"<pbx@x.test>", "<a@x.test>\r\nRCPT TO:<c@d>", "", "s", "text/plain"},
        {"<pbx@x.test>\n", "<a@x.test>", "", "s", "text/plain"},
        {"<pbx@x.test>", "<a@x.test>", "u\r\n", "s", "text/plain"},
        {"<pbx@x.test>", "<a@x.test>", "", "s", "text/plain\r\nX: y"},
        {"<pbx@x.test>", "<a@x.test>", "", "tab\tis a control", "text/plain"},
        {"<pbx@x.test>", "<a@b@x.test>", "", "s", "text/plain"},
        {"<pbx@x.test>", "<a x@x.test>", "", "s", "text/plain"},
        {"pbx.x.test", "<a@x.test>", "", "s", "text/plain"},
    };
    for (const row& r : rows)
        EXPECT_FALSE(queue_email(0, r.from, r.to, r.user, "", r.subject, r.type, "", "body")) << r.subject << r.to;
    // A refusal must come before any side effect: no file in the spool and no wakeup for the
    // sender.
    EXPECT_TRUE(spool_files().empty());
    EXPECT_EQ(email_wakeup.pending(), 0);
    std::string log = log_text();
    EXPECT_NE(log.find("Dont send email because To/From header is empty"), std::string::npos);
    EXPECT_NE(log.find("Dont send email because the Subject header holds a control character"), std::string::npos);
    EXPECT_NE(log.find("Dont send email because To is not one address"), std::string::npos);
}

TEST_F(spool_test, reads_files_back)
{
    // Lenient input on purpose: a doubled colon, an unknown header, a repeated Subject of which
    // the last wins, a domain that is no number and gives 0, and a line holding a single space
    // that still ends the headers.
    email_message m = read_email_message(
        "From: PBX <p@x>\r\nTo:: <a@x>\r\nUser: u\r\nPassword: old\r\nDomain: abc\r\nX-Other: 1\r\n"
        "Subject:  two  \r\nSubject: last\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n"
        "Content-Transfer-Encoding: 7bit\r\n \r\nbody\r\n\r\nmore");
    EXPECT_EQ(text(m.from), "PBX <p@x>");
    EXPECT_EQ(text(m.to), "<a@x>");
    EXPECT_EQ(text(m.smtp_user), "u");
    EXPECT_EQ(text(m.smtp_pass), "old");
    EXPECT_EQ(m.domain, 0);
    EXPECT_EQ(text(m.subject), "last");
    EXPECT_EQ(text(m.content_type), "multipart/mixed; boundary=\"b\"");
    EXPECT_EQ(text(m.transfer_encoding), "7bit");
    EXPECT_EQ(text(m.body), "body\r\n\r\nmore");
    // Leading digits count and the rest is dropped, so "12x" gives 12.
    EXPECT_EQ(read_email_message("Domain: 12x\r\n").domain, 12);
    // Headers that end without a blank line mean an empty body, not an error.
    EXPECT_TRUE(read_email_message("From: a\r\n").body.empty());
    // The writer leaves the password out.
    m.domain = 4;
    // The message still carries the password "old" read above, so its absence here is the writer's
    // doing.
    EXPECT_EQ(text(format_spool_file(m)).find("Password"), std::string::npos);
    // The Message-ID goes through the file unchanged.
    m.message_id = "<1.2.abc@pbx.test>";
    EXPECT_EQ(text(read_email_message(format_spool_file(m)).message_id), "<1.2.abc@pbx.test>");
}

TEST_F(spool_test, message_ids_are_unique)
{
    std::set<std::string> ids;
    // Made in a tight loop, so identifiers cannot rely on a coarse clock alone to differ; the set
    // would swallow any duplicate.
    for (int i = 0; i < 2000; i++)
        ids.insert(text(email_message_id()));
    EXPECT_EQ(ids.size(), 2000u);
}

TEST_F(spool_test, choice_and_retry_names)
{
    ASSERT_TRUE(write_file("x", "spool/note.txt"));
    // A file that is not named like a message is passed over, and the empty result means there is
    // nothing to send.
    EXPECT_EQ(text(next_spool_file()), "");
    ASSERT_TRUE(write_file("From: a\r\n", "spool/0000007-49.msg"));
    ASSERT_TRUE(write_file("20", "spool/index.txt"));
    EXPECT_EQ(text(next_spool_file()), "spool/0000007-49.msg");
    EXPECT_EQ(spool_retry_count("spool/0000012-03.msg"), 3);
    EXPECT_EQ(spool_retry_count("spool/x.msg"), 0);
    // A retry takes a new number from the counter and raises the count after the dash: with
    // index.txt at 20, 0000007-49 becomes 0000021-50, contents unchanged.
    EXPECT_TRUE(retry_spool_file("spool/0000007-49.msg"));
    EXPECT_EQ(spool_files(), std::vector<std::string>{"0000021-50.msg"});
    EXPECT_EQ(slurp(dir + "/spool/0000021-50.msg"), "From: a\r\n");
    struct stat st;
    ASSERT_EQ(stat((dir + "/spool/0000021-50.msg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // 50 is the last retry count: the next attempt returns false and removes the file, so the
    // spool ends up empty.
    EXPECT_FALSE(retry_spool_file("spool/0000021-50.msg"));
    EXPECT_TRUE(spool_files().empty());
}
