// The system event notices and the account notices in process, read from
// the spool: the subject with the system name, the switch that only "false"
// closes, plain and two-part bodies; the welcome mail's password only in its
// 0600 spool file, never in the log; party texts escaped in the missed-call
// page with its images as related parts; the status rows; an address list
// with a CR LF inside one address; the domain's list.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "builtin/dictionary.h"
#include "builtin/web_pages.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "email/account_notices.h"
#include "email/email_senders.h"
#include "email/spool.h"
#include "email/system_event_email.h"
#include "runtime/encoding.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "tests/common/email_record.h"
#include "tests/email/email_test_dir.h"
#include "tests/email/str_text.h"

namespace email_notices_test {

// The fixture builds one domain, alias, extension and user row that point at each other, so a
// sender given just the account number can find its number, domain and addresses. The tests change
// cells or settings, call a sender and then read what was written to the spool below dir; no mail
// server takes part.
class email_notices : public email_dir_test {
protected:
    int domain = 0, account = 0, extension = 0, alias = 0;

    void SetUp() override
    {
        email_dir_test::SetUp();
        load_pages_once();
        // The wakeup counter outlives a single test, so what earlier tests left is drained first
        // and each test starts from zero.
        while (email_wakeup.pending() > 0)
            email_wakeup.wait(0);
        set_setting_raw(setting_email_from, "PBX <pbx@x.test>");
        set_setting_raw(setting_email_global, "true");
        set_setting_raw(setting_sys_name, "Office");
        domain = domains.new_row(false);
        domains.set(domain, column::name, "x.test", false, false);
        // The angle brackets are deliberate: they let the domain notice test tell the escaped page
        // from the plain subject and log line.
        domains.set(domain, column::display, "X <Test>", false, false);
        extension = extensions.new_row(false);
        // The rows refer to each other by row number stored as text. The alias has to exist before
        // the user can name it, and its link back to the user can be set only once that row
        // exists.
        alias = user_alias.new_row(false);
        user_alias.set(alias, column::name, "202", false, false);
        user_alias.set(alias, column::domain, str(domain, 0), false, false);
        account = users.new_row(false);
        users.set(account, column::domain, str(domain, 0), false, false);
        users.set(account, column::id, str(extension, 0), false, false);
        users.set(account, column::type, "extensions", false, false);
        users.set(account, column::alias, str(alias, 0), false, false);
        user_alias.set(alias, column::user, str(account, 0), false, false);
    }

    void TearDown() override
    {
        users.delete_row(account);
        user_alias.delete_row(alias);
        extensions.delete_row(extension);
        domains.delete_row(domain);
        // Settings are shared by the whole process, so the ones changed here and in the event
        // tests go back to their catalogue defaults. A test that changes another one has to reset
        // it itself.
        for (int id : {setting_email_from, setting_email_global, setting_sys_name, setting_email_list_performance,
                       setting_email_restart_system})
            set_setting_raw(id, setting_catalogue_entry(id).default_value);
        email_dir_test::TearDown();
    }

    // Reads the spool anew on each call, so a result kept in a variable does not show mails sent
    // or cleared later.
    std::vector<spooled_mail> mails() const { return spooled_mails(dir); }

    static std::string decoded(const std::string& base64)
    {
        return text(base64_decode(str(base64.data(), (int)base64.size())));
    }
};

TEST_F(email_notices, a_system_event_goes_to_each_address_unless_its_switch_is_false)
{
    // Only the exact text "false" closes the switch: "False" and an empty value still let both
    // mails through.
    struct switch_case {
        const char* value;
        size_t mails;
    } cases[] = {{"true", 2}, {"False", 2}, {"", 2}, {"false", 0}};
    // Four entries between the semicolons: a plain address, an empty one, a second plain one and
    // one whose quote never closes. The empty and the open one are skipped without stopping the
    // rest, which leaves two mails.
    set_setting_raw(setting_email_list_performance, "a@x.test;;b@x.test;\"open <c@x.test>");
    for (const switch_case& c : cases) {
        // Spool files stay until removed; without this the second case would count four mails
        // instead of two.
        clear_spooled_mails(dir);
        set_setting_raw(setting_email_restart_system, c.value);
        send_system_event_email(setting_email_restart_system, "Restart", "System restart", str());
        std::vector<spooled_mail> m = mails();
        ASSERT_EQ(m.size(), c.mails) << c.value;
        for (size_t i = 0; i < m.size(); i++) {
            EXPECT_EQ(m[i].to, i == 0 ? "<a@x.test>" : "<b@x.test>");
            EXPECT_EQ(m[i].subject, "Office: Restart");
            EXPECT_EQ(m[i].content_type, "text/plain");
            // The text was given without a line end; the spooled body has one added.
            EXPECT_EQ(m[i].body, "System restart\r\n");
            EXPECT_EQ(m[i].from, "PBX<pbx@x.test>");
        }
    }
    // Without a system name the subject stays; without a sender nothing goes.
    clear_spooled_mails(dir);
    set_setting_raw(setting_email_restart_system, "true");
    // With an empty system name the separator goes too: the subject is "Restart", not ": Restart".
    set_setting_raw(setting_sys_name, "");
    send_system_event_email(setting_email_restart_system, "Restart", "System restart", str());
    ASSERT_EQ(mails().size(), 2u);
    EXPECT_EQ(mails()[0].subject, "Restart");
    clear_spooled_mails(dir);
    set_setting_raw(setting_email_from, "");
    // The level is raised before the send because the refusal is checked through its log line, and
    // a line held back by the level could not be found afterwards.
    set_setting_raw(setting_log_level, "9");
    set_log_level(9);
    send_system_event_email(setting_email_restart_system, "Restart", "System restart", str());
    EXPECT_TRUE(mails().empty());
    EXPECT_NE(log_text().find("No from address for sending text email"), std::string::npos) << log_text();
}

TEST_F(email_notices, an_attachment_makes_two_base64_parts_and_the_text_is_then_not_wrapped)
{
    set_setting_raw(setting_email_list_performance, "a@x.test");
    // Ten words of five letters and ten of six, each with a space, give 130 characters, so the
    // text cannot fit on one line of 72.
    std::string long_text;
    for (int i = 0; i < 20; i++)
        long_text += "word" + std::to_string(i) + " ";
    // The last argument decides the form: empty gives one plain part, any text gives a multipart
    // mail with that text as the second part.
    send_system_event_email(setting_email_cpu_limit, "Load", str(long_text.c_str()), str());
    send_system_event_email(setting_email_cpu_limit, "Load", str(long_text.c_str()), "the attached\r\ntext");
    std::vector<spooled_mail> m = mails();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].content_type, "text/plain");
    // Unwrapped, the first line break would come near the end, at about 129. Wrapped, it has to
    // come by 72; the last space that fits is the one after word10, at 66.
    EXPECT_NE(m[0].body.find("\r\n"), long_text.size() - 1) << "wrapped at 72";
    EXPECT_LE(m[0].body.find("\r\n"), 72u);
    // rfind with position 0 is a test for the beginning; the boundary after it is left open
    // because its value is not fixed here.
    EXPECT_EQ(m[1].content_type.rfind("multipart/mixed;boundary=\"", 0), 0u) << m[1].content_type;
    const std::string& body = m[1].body;
    EXPECT_EQ(body.rfind("This is a multi-part message in MIME format.\r\n\r\n", 0), 0u);
    const std::string head = "Content-Transfer-Encoding: base64\r\nContent-Type: text/plain\r\n\r\n";
    size_t first = body.find(head);
    // Both parts have the same header, so the second search starts one character further on to
    // pass over the first hit.
    size_t second = body.find(head, first + 1);
    ASSERT_NE(first, std::string::npos) << body;
    ASSERT_NE(second, std::string::npos) << body;
    // A part's content runs from the end of its header to the CR LF in front of the next boundary.
    // The two asserts above must hold first, since this arithmetic means nothing with npos.
    std::string part1 = body.substr(first + head.size(), body.find("\r\n--", first) - first - head.size());
    EXPECT_EQ(decoded(part1), long_text) << "not wrapped";
    std::string part2 = body.substr(second + head.size(), body.find("\r\n--", second) - second - head.size());
    EXPECT_EQ(decoded(part2), "the attached\r\ntext");
}

TEST_F(email_notices, the_welcome_mail_holds_link_and_password_in_a_0600_file_and_never_in_the_log)
{
    // The detailed level is set before the send, so that a password written by a low-priority log
    // line would be caught by the search below.
    set_log_level(9);
    extensions.set(extension, column::email_address, "Ann <ann@x.test>", false, false);
    extensions.set(extension, column::web_pass, "Sesame-4711", false, false);
    set_setting_raw(setting_c2d_root, "https://pbx.example");
    send_welcome_email(account);
    // Emptied right after the send, before any assert can leave the test, because TearDown does
    // not restore this setting.
    set_setting_raw(setting_c2d_root, "");
    std::vector<spooled_mail> m = mails();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].to, "Ann<ann@x.test>");
    EXPECT_EQ(m[0].transfer_encoding, "base64");
    EXPECT_EQ(m[0].content_type, "text/html;charset=\"utf-8\"");
    std::string page = decoded(m[0].body);
    EXPECT_NE(page.find("<td>Sesame-4711</td>"), std::string::npos) << page;
    EXPECT_NE(page.find("<a href=\"https://pbx.example"), std::string::npos) << page;
    EXPECT_EQ(m[0].subject, "Welcome to your new extension 202") << "the title";
    struct stat st;
    // An assert, because st holds nothing usable when stat fails. The mask drops the file type
    // bits; what remains must be read and write for the owner and nothing for group or others.
    ASSERT_EQ(stat((dir + "/spool/" + m[0].file).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(log_text().find("Sesame-4711"), std::string::npos) << log_text();
    // No address: no mail.
    clear_spooled_mails(dir);
    extensions.set(extension, column::email_address, "", false, false);
    send_welcome_email(account);
    EXPECT_TRUE(mails().empty());
}

TEST_F(email_notices, an_address_with_a_line_break_is_refused_and_the_others_get_their_mail)
{
    extensions.set(extension, column::email_address, "a@x.test\r\nBcc: c@y.test;b@x.test", false, false);
    EXPECT_TRUE(send_extension_blacklist_email(account, "0301234"));
    std::vector<spooled_mail> m = mails();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].to, "<b@x.test>");
    // The raw file is searched and not the parsed fields, since an extra header line could escape
    // a look at the To field alone.
    std::string all = slurp(dir + "/spool/" + m[0].file);
    EXPECT_EQ(all.find("Bcc"), std::string::npos) << all;
    EXPECT_EQ(all.find("c@y.test"), std::string::npos) << all;
    EXPECT_NE(log_text().find("Sent call dropped due to blacklisted number email for extension 202"),
              std::string::npos);
    std::string page = decoded(m[0].body);
    EXPECT_NE(page.find("<b>0301234</b>"), std::string::npos) << page;
}

TEST_F(email_notices, the_switches_and_the_domain_list_decide_the_black_list_and_mailbox_notices)
{
    EXPECT_FALSE(send_extension_blacklist_email(account, "1")) << "no address";
    extensions.set(extension, column::email_address, "a@x.test", false, false);
    extensions.set(extension, column::email_black_call, "false", false, false);
    // Each notice has its own switch cell, so both are closed here to see both calls return false.
    extensions.set(extension, column::email_mb_full, "false", false, false);
    EXPECT_FALSE(send_extension_blacklist_email(account, "1"));
    EXPECT_FALSE(send_mailbox_full_email(account, 7));
    EXPECT_TRUE(mails().empty());
    // An empty cell counts as open, as with the system event switches.
    extensions.set(extension, column::email_mb_full, "", false, false);
    EXPECT_TRUE(send_mailbox_full_email(account, 7));
    ASSERT_EQ(mails().size(), 1u);
    EXPECT_NE(decoded(mails()[0].body).find("7"), std::string::npos);
    EXPECT_NE(log_text().find("Sent mailbox full email for extension 202"), std::string::npos);

    clear_spooled_mails(dir);
    EXPECT_FALSE(send_domain_blacklist_email("0301234", domain)) << "no email_cdr";
    domains.set(domain, column::email_cdr, " r1@x.test ; r2@x.test", false, false);
    EXPECT_TRUE(send_domain_blacklist_email("0301234", domain));
    std::vector<spooled_mail> m = mails();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].to, "<r1@x.test>");
    EXPECT_EQ(m[1].to, "<r2@x.test>");
    std::string page = decoded(m[0].body);
    // In the page the brackets are numeric entities, 60 for < and 62 for >. The subject is not
    // HTML, so there the same title appears with real brackets.
    EXPECT_NE(page.find("X &#60;Test&#62;"), std::string::npos) << page;
    EXPECT_EQ(m[0].subject, "Call dropped from a black-listed number in domain X <Test>") << "the title as text";
    EXPECT_NE(log_text().find("Sent call dropped due to blacklisted number email for domain X <Test>"),
              std::string::npos);
    domains.set(domain, column::email_dom_black_call, "false", false, false);
    EXPECT_FALSE(send_domain_blacklist_email("0301234", domain));
    // The spool was not cleared after the last send, so two means that the closed switch added
    // nothing.
    EXPECT_EQ(mails().size(), 2u);
}

TEST_F(email_notices, a_missed_call_escapes_the_parties_and_sends_its_images_as_related_parts)
{
    extensions.set(extension, column::email_address, "a@x.test; b@x.test", false, false);
    int call = cobjs.new_row(false);
    // The caller's display name carries a tag and an ampersand, as any remote party could send;
    // the page must show them as text.
    cobjs.set(call, column::from, "\"<b>Eve</b> & Co\" <sip:555@x.test>", false, false);
    cobjs.set(call, column::to, "<sip:202@x.test>", false, false);
    send_missed_call_email(account, call);
    std::vector<spooled_mail> m = mails();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[1].to, "<b@x.test>");
    EXPECT_EQ(m[0].subject, "Missed call");
    EXPECT_EQ(m[0].content_type.rfind("multipart/related;boundary=\"", 0), 0u) << m[0].content_type;
    const std::string& body = m[0].body;
    size_t html = body.find("Content-Type: text/html;charset=\"utf-8\"\r\n\r\n");
    // The Content-Id has to match the name after "cid:" in the page's src, or the mail program
    // cannot place the image.
    size_t call_png = body.find("Content-Id: <img/call.png>\r\nContent-Type: image/png\r\n");
    size_t add_png = body.find("Content-Id: <img/add_new.png>\r\nContent-Type: image/png\r\n");
    ASSERT_NE(html, std::string::npos) << body;
    ASSERT_NE(call_png, std::string::npos) << body;
    ASSERT_NE(add_png, std::string::npos) << body;
    EXPECT_LT(html, call_png);
    EXPECT_LT(call_png, add_png) << "in the order named";
    size_t start = html + 42;
    std::string page = decoded(body.substr(start, body.find("\r\n--", start) - start));
    EXPECT_EQ(page.find("<b>Eve"), std::string::npos) << page;
    EXPECT_NE(page.find("&#60;b&#62;Eve&#60;/b&#62; &#38; Co"), std::string::npos) << page;
    EXPECT_NE(page.find("src=\"cid:img/call.png\""), std::string::npos) << page;

    clear_spooled_mails(dir);
    extensions.set(extension, column::email_missed, "false", false, false);
    send_missed_call_email(account, call);
    EXPECT_TRUE(mails().empty());
    // The call row belongs to this test and not to the fixture, so TearDown would leave it behind.
    cobjs.delete_row(call);
}

TEST_F(email_notices, the_status_mail_lists_the_live_bindings_escaped_and_counts_them_all)
{
    extensions.set(extension, column::email_address, "a@x.test", false, false);
    extensions.set(extension, column::dnd, "true", false, false);
    extensions.set(extension, column::mb_enable, "false", false, false);
    // The clock is pinned so that the remaining time is exact. Dates count in nanoseconds: later
    // is 90 seconds ahead and must print as 90, earlier is 5 seconds past and has expired.
    rtimestamp_pin(1000000000000000ll);
    uint64_t later = 1000000000000000ull + 90ull * 1000000000ull;
    uint64_t earlier = 1000000000000000ull - 5ull * 1000000000ull;
    struct binding {
        const char* contact;
        uint64_t date;
        const char* event;
    } bindings[] = {{"<sip:202@127.0.0.1:5070>", later, ""},
                    {"<sip:202@127.0.0.1:5071>", earlier, ""},
                    {"<sip:202@127.0.0.1:5072>", later, "dialog"}};
    std::vector<int> rows;
    for (const binding& b : bindings) {
        int row = registrations.new_row(false);
        rows.push_back(row);
        registrations.set(row, column::tuser, str(account, 0), false, false);
        registrations.set(row, column::contact, b.contact, false, false);
        registrations.set(row, column::adr, "udp:127.0.0.1:5070", false, false);
        registrations.set(row, column::user_agent, "Phone <1.0> & more", false, false);
        registrations.set(row, column::event, b.event, false, false);
        // The date cell holds the time as hexadecimal text, not decimal.
        registrations.set(row, column::date, u64_to_hex(b.date), false, false);
    }
    send_extension_status_email(account);
    // Reset before the first assert, so that a failure here cannot leave later tests with a fixed
    // time.
    rtimestamp_pin(0);
    std::vector<spooled_mail> m = mails();
    ASSERT_EQ(m.size(), 1u);
    std::string page = decoded(m[0].body);
    EXPECT_NE(page.find("<tr><td>&#60;sip:202@127.0.0.1:5070&#62; (udp:127.0.0.1:5070)</td><td>Phone &#60;1.0&#62; "
                        "&#38; more</td><td>90</td></tr>"),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find("5072"), std::string::npos) << "a binding with an event is no row";
    EXPECT_EQ(page.find("5071"), std::string::npos) << "nor an expired one\n" << page;
    EXPECT_NE(page.find("<td>true</td>"), std::string::npos) << page;
    // Three rows were made, yet the count is 1: neither the expired one nor the one with an event
    // is included.
    EXPECT_NE(page.find("<th>Registrations</th><td>1</td>"), std::string::npos) << "the expired row went\n" << page;
    EXPECT_NE(page.find("<th>Messages (new/old)</th><td>0/0</td>"), std::string::npos) << page;
    for (int row : rows)
        registrations.delete_row(row);
}

}  // namespace email_notices_test
