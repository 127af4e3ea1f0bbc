// The domain status report in process, read from the spool: the subject with
// the system name and the display name, one message per address of the list
// (trimmed pieces, pieces that are no address skipped), two base64 text/plain
// parts, and the attached counts with their blank lines after the heading,
// "Total" and "COlines" only; live registrations of the domain's extensions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/timezones.h"
#include "db/schema.h"
#include "email/domain_status_email.h"
#include "runtime/encoding.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "tests/common/email_record.h"
#include "tests/email/email_test_dir.h"
#include "tests/email/str_text.h"

namespace domain_status_email_test {

// 2026-12-14 00:02:00 UTC: the report is about the 13th (one hour ahead of
// UTC), the 12th (13 hours behind).
const uint64_t just_past_midnight_ms = 1797206520000ull;

// Sets up two domains in zones on either side of UTC under one pinned clock, so a single moment
// yields two report dates. Tests add accounts as rows, send the report and take the spooled mails
// apart with parts(). Rows, settings and the pinned clock are put back in TearDown.
class domain_status_email : public email_dir_test {
protected:
    int domain = 0, other = 0;
    // Rows in the order they were made, for TearDown to delete. The order also matters to a test:
    // the two domains from SetUp come first, so index 2 is the first account added.
    std::vector<std::pair<table*, int>> made;

    void SetUp() override
    {
        email_dir_test::SetUp();
        load_schema_once();
        walltime_pin(just_past_midnight_ms);
        // Half a day before 00:02 on the 14th is 12:02 UTC on the 13th. Plus1 makes that 13:02 on
        // the 13th, Minus13 makes it 23:02 on the 12th.
        read_timezones("<timezones><zone name=\"Plus1\"><gmt_offset>3600</gmt_offset></zone>"
                       "<zone name=\"Minus13\"><gmt_offset>-46800</gmt_offset></zone></timezones>");
        set_setting_raw(setting_email_from, "PBX <pbx@x.test>");
        set_setting_raw(setting_sys_name, "Office");
        domain = row(domains, {{"name", "office"}, {"display", "Main"}, {"tz", "Plus1"}});
        other = row(domains, {{"name", "elsewhere"}, {"tz", "Minus13"}});
    }

    void TearDown() override
    {
        for (auto& m : made)
            m.first->delete_row(m.second);
        walltime_pin(0);
        // Both settings are changed inside a test as well, one of them to an empty sender, so they
        // go back to the catalogue's defaults.
        for (int id : {setting_email_from, setting_sys_name})
            set_setting_raw(id, setting_catalogue_entry(id).default_value);
        email_dir_test::TearDown();
    }

    // Adds a row, sets its cells by column name and records it in made; returns the id for other
    // rows to refer to.
    int row(table& t, const std::vector<std::pair<const char*, std::string>>& cells)
    {
        int id = t.new_row(false);
        for (auto& c : cells)
            t.set(id, c.first, str(c.second.c_str()), false, false);
        made.push_back({&t, id});
        return id;
    }

    // The counts need only the domain and the type of a users row, so no rows are made in the
    // tables of the types themselves.
    void accounts(int in_domain, const char* type, int count)
    {
        for (int i = 0; i < count; i++)
            row(users, {{"domain", std::to_string(in_domain)}, {"type", type}});
    }

    // The base64 parts of a multipart body, decoded, with their headers.
    static std::vector<std::pair<std::string, std::string>> parts(const spooled_mail& m)
    {
        std::vector<std::pair<std::string, std::string>> out;
        // The searched text is 10 characters long, hence the steps of 10 below to reach the
        // boundary's value. Without a boundary the result is empty, which the size check in the
        // test reports.
        size_t b = m.content_type.find("boundary=\"");
        if (b == std::string::npos)
            return out;
        std::string boundary = "--" + m.content_type.substr(b + 10, m.content_type.find('"', b + 10) - b - 10);
        // Goes from one delimiter to the next and takes what lies between. The closing delimiter
        // has none after it, which ends the loop, so nothing behind it counts as a part. The 2
        // skips the line end after the delimiter.
        for (size_t at = m.body.find(boundary); at != std::string::npos;) {
            size_t next = m.body.find(boundary, at + boundary.size());
            if (next == std::string::npos)
                break;
            std::string part = m.body.substr(at + boundary.size() + 2, next - at - boundary.size() - 2);
            // The first blank line divides headers from content. Without one the whole part counts
            // as headers and the content is empty.
            size_t head_end = part.find("\r\n\r\n");
            std::string body = head_end == std::string::npos ? "" : part.substr(head_end + 4);
            out.push_back({part.substr(0, head_end), text(base64_decode(str(body.data(), (int)body.size())))});
            at = next;
        }
        return out;
    }
};

TEST_F(domain_status_email, counts_of_the_domain_as_an_attached_text_to_each_address)
{
    // The domain gets 3 + 1 + 2 + 4 + 1 accounts of listed types and one of an unknown type. That
    // one has no line of its own but is in the total of 12, while the other domain's five are not
    // counted.
    accounts(domain, "extensions", 3);
    accounts(domain, "attendants", 1);
    accounts(domain, "hunts", 2);
    accounts(domain, "colines", 4);
    accounts(domain, "orbits", 1);
    accounts(domain, "unknown_kind", 1);
    accounts(other, "extensions", 5);
    // One live binding and one expired of the first extension.
    int first = made[2].second;
    int64_t now = rtimestamp::now().ns;
    // The expiry is in nanoseconds, stored as hex. One lies an hour ahead and one a second back,
    // so the report must say one registration, not two.
    for (int64_t expiry : {now + 3600000000000ll, now - 1000000000ll})
        row(registrations, {{"tuser", std::to_string(first)}, {"date", text(u64_to_hex((uint64_t)expiry))}});

    // Of the five pieces, the empty one and the one with a stray bracket are skipped. The last
    // also has a line end that must be trimmed off before it reaches a header.
    send_domain_status_email(domain, " boss@x.test ;;not an address<; Ops <ops@x.test>\r\n");
    std::vector<spooled_mail> mails = spooled_mails(dir);
    ASSERT_EQ(mails.size(), 2u) << log_text();
    EXPECT_EQ(mails[0].to, "<boss@x.test>");
    EXPECT_EQ(mails[1].to, "Ops<ops@x.test>");
    // The heading ends in bare line feeds and the other lines in CR LF, so the comparison is exact
    // to the byte. Types without accounts still appear, with 0.
    const std::string counts = "Status of Main (office) on 2026/12/13\n\n"
                               "Domain Name: Main (office)\r\n\r\n"
                               "Total: 12\r\n\r\n"
                               "Extensions: 3\r\nAttendants: 1\r\nConferences: 0\r\nPark Orbits: 1\r\n"
                               "HuntGroups: 2\r\nACDs: 0\r\nCallingCards: 0\r\nPaging: 0\r\nServiceFlags: 0\r\n"
                               "IVRnodes: 0\r\nCOlines: 4\r\n\r\n"
                               "Registrations: 1\r\n";
    for (const spooled_mail& m : mails) {
        EXPECT_EQ(m.subject, "Office: Status of Main (office)");
        EXPECT_EQ(m.from, "PBX<pbx@x.test>");
        EXPECT_EQ(m.content_type.rfind("multipart/mixed;boundary=\"", 0), 0u) << m.content_type;
        auto p = parts(m);
        // Stops the test before the two parts are indexed below.
        ASSERT_EQ(p.size(), 2u) << m.body;
        for (auto& part : p) {
            EXPECT_NE(part.first.find("Content-Type: text/plain"), std::string::npos) << part.first;
            EXPECT_NE(part.first.find("Content-Transfer-Encoding: base64"), std::string::npos) << part.first;
        }
        EXPECT_EQ(p[0].second,
                  "Please find the attached text file for the accounts & registration status on 2026/12/13");
        EXPECT_EQ(p[1].second, counts);
    }
    EXPECT_NE(log_text().find("Sending CDR email to <boss@x.test>"), std::string::npos) << log_text();
}

TEST_F(domain_status_email, a_domain_without_display_name_is_named_alone)
{
    EXPECT_EQ(text(domain_report_name(other)), "elsewhere");
    EXPECT_EQ(text(domain_report_name(domain)), "Main (office)");
    // With no system name the subject must start directly with "Status of", without a leading
    // colon.
    set_setting_raw(setting_sys_name, "");
    send_domain_status_email(other, "boss@x.test");
    std::vector<spooled_mail> mails = spooled_mails(dir);
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].subject, "Status of elsewhere");
    // Twelve hours before, in the domain's zone (13 hours behind UTC).
    EXPECT_NE(parts(mails[0])[1].second.find("Status of elsewhere on 2026/12/12\n\nDomain Name: elsewhere\r\n\r\n"),
              std::string::npos);
    // No sender: nothing queued.
    clear_spooled_mails(dir);
    // An empty sender stops the mail even though the address is good.
    set_setting_raw(setting_email_from, "");
    send_domain_status_email(other, "boss@x.test");
    EXPECT_TRUE(spooled_mails(dir).empty());
}

}  // namespace domain_status_email_test
