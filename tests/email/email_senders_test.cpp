// Email addresses in their written forms, and the two senders: the sender
// and SMTP user of the domain or of the global settings, one spool file per
// address of an account, the refusals; and the hook table through which the
// folders below email/ reach them.
#include <gtest/gtest.h>

#include <string>

#include "accounts/email_sender_hooks.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "email/email_senders.h"
#include "email/spool.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "tests/email/email_test_dir.h"
#include "tests/email/str_text.h"

// Each text goes through both the splitter and the normalizer, so the two have to agree on what is
// refused: where splitting returns false, the normal form is empty. Quotes around a name are
// removed and escaped quotes inside it become plain ones, while a comma in the name is kept.
TEST(email_senders, addresses_in_their_written_forms)
{
    struct row {
        const char* text;
        bool ok;
        const char* normal;
    } rows[] = {
        {"a@x.test", true, "<a@x.test>"},
        {"  Ann Lee <ann@x.test> ", true, "Ann Lee<ann@x.test>"},
        {"\"Lee, \\\"Ann\\\"\" <ann@x.test>", true, "Lee, \"Ann\"<ann@x.test>"},
        {"<ann@x.test>", true, "<ann@x.test>"},
        {"[ann@x.test]", true, "<ann@x.test>"},
        {"\"Ann <ann@x.test>", false, ""},
        {"Ann <>", false, ""},
        {"", false, ""},
        {" \t", false, ""},
    };
    for (const row& r : rows) {
        str name, address;
        EXPECT_EQ(split_email_address(r.text, name, address), r.ok) << r.text;
        EXPECT_EQ(text(normalize_email_address(r.text)), r.normal) << r.text;
    }
    EXPECT_TRUE(contains_at_sign("a@b"));
    // The sign needs something in front of it, so "@b" does not count.
    EXPECT_FALSE(contains_at_sign("@b"));
    EXPECT_FALSE(contains_at_sign("ab"));
    EXPECT_EQ(text(format_email_address("", "a@b")), "<a@b>");
}

// The domain and the global settings get different senders and users, so the From and User lines
// of a spool file show which of the two was chosen. The account has no address yet; tests that
// need one set it on the extension.
class email_senders_test : public email_dir_test {
protected:
    int domain = 0, account = 0, extension = 0;

    void SetUp() override
    {
        email_dir_test::SetUp();
        load_schema_once();
        while (email_wakeup.pending() > 0)
            email_wakeup.wait(0);
        domain = domains.new_row(false);
        domains.set(domain, column::email_from, "Dom <dom@x.test>", false, false);
        domains.set(domain, column::email_user, "du", false, false);
        domains.set(domain, column::email_pass, "dp", false, false);
        extension = extensions.new_row(false);
        account = users.new_row(false);
        users.set(account, column::domain, str(domain, 0), false, false);
        users.set(account, column::id, str(extension, 0), false, false);
        // Each test starts with the domain's own sender in force; a test that wants the global one
        // turns this on.
        set_setting_raw(setting_email_global, "false");
        set_setting_raw(setting_email_from, "Global <g@x.test>");
        set_setting_raw(setting_email_user, "gu");
    }

    void TearDown() override
    {
        users.delete_row(account);
        extensions.delete_row(extension);
        domains.delete_row(domain);
        email_dir_test::TearDown();
    }

    std::string spool(const std::string& name) const { return slurp(dir + "/spool/" + name); }
};

TEST_F(email_senders_test, one_file_per_address_of_the_account)
{
    // Five entries: the empty one and the one with an open quote yield no file, the other three
    // yield one each. The comma in "Lee, C" does not split the list.
    extensions.set(extension, column::email_address, "Ann <a@x.test>;;b@x.test; \"Lee, C\" <c@x.test>;\"bad", false, false);
    EXPECT_TRUE(send_user_email(account, "s", "text/plain", "", "b"));
    ASSERT_EQ(spool_files(), (std::vector<std::string>{"0000001-00.msg", "0000002-00.msg", "0000003-00.msg"}));
    // The expected text is exactly 60 characters long: 23 for the From line, 19 for To, 10 for
    // User and 8 for "Domain: ". The comparison stops there, so the value behind it is not
    // checked.
    EXPECT_EQ(spool("0000001-00.msg").substr(0, 60), std::string("From: Dom<dom@x.test>\r\nTo: Ann<a@x.test>\r\nUser: du\r\n"
                                                                  "Domain: ").substr(0, 60));
    EXPECT_NE(spool("0000002-00.msg").find("To: <b@x.test>\r\n"), std::string::npos);
    EXPECT_NE(spool("0000003-00.msg").find("To: Lee, C<c@x.test>\r\n"), std::string::npos);

    // The global sender and user win when email_global is "true".
    set_setting_raw(setting_email_global, "true");
    EXPECT_TRUE(send_domain_email(domain, "Zed <z@x.test>", "s", "text/plain", "", "b"));
    // The numbering carries on from the three files above, as the spool was not cleared.
    std::string fourth = spool("0000004-00.msg");
    EXPECT_EQ(fourth.substr(0, fourth.find("Domain:")), "From: Global<g@x.test>\r\nTo: Zed<z@x.test>\r\nUser: gu\r\n");
}

TEST_F(email_senders_test, refusals_are_logged_and_queue_nothing)
{
    EXPECT_FALSE(send_user_email(account, "s", "text/plain", "", "b"));   // no address
    // Account 0 stands for no user and is refused with a log line of its own.
    EXPECT_FALSE(send_user_email(0, "s", "text/plain", "", "b"));
    EXPECT_FALSE(send_domain_email(domain, "\"open", "s", "text/plain", "", "b"));
    // With email_global at "false" an empty domain sender is not replaced by the global one,
    // although that is set; the mail is refused.
    domains.set(domain, column::email_from, "", false, false);
    EXPECT_FALSE(send_domain_email(domain, "a@x.test", "s", "text/plain", "", "b"));
    EXPECT_TRUE(spool_files().empty());
    std::string log = log_text();
    for (const char* line : {"No valid destination address for sending email to user", "Cannot send Email to user 0",
                             "No valid source address for sending email to user"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST_F(email_senders_test, folders_below_reach_the_senders_through_the_hook_table)
{
    // The hook table is shared by the whole process, so it is copied first and put back at the
    // end.
    email_sender_hooks saved = email_senders;
    // With null entries the call must return false and log the reason instead of jumping through a
    // null pointer.
    email_senders = {nullptr, nullptr, nullptr};
    EXPECT_FALSE(email_from_domain(domain, "a@x.test", "s", "text/plain", "", "b"));
    EXPECT_NE(log_text().find("Email is not available"), std::string::npos);
    EXPECT_TRUE(spool_files().empty());
    email_senders = email_sender_entries();
    EXPECT_TRUE(email_from_domain(domain, "a@x.test", "s", "text/plain", "", "b"));
    extensions.set(extension, column::email_address, "b@x.test", false, false);
    EXPECT_TRUE(email_to_user(account, "s", "text/plain", "", "b"));
    // One file from the domain call and one from the user call; the refused call before them left
    // none.
    EXPECT_EQ(spool_files().size(), 2u);
    email_senders = saved;
}
