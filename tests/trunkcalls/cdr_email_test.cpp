// The call-record mails as python3's email parser reads them from the spool:
// the extension's own record (subject, direction, the lines in order, the
// answered and unanswered forms, one part without a report), and the record
// of a "mailto" destination (to each address, always two parts, the alert
// line below the threshold).
#include <gtest/gtest.h>

#include "accounts/extension_fields.h"
#include "cdr_fixture.h"
#include "cdr_mail_reading.h"
#include "db/column_names.h"
#include "trunkcalls/cdr_email.h"

namespace cdr_email_test {

// Checks call-record mails by sending them into the spool and reading them back through python3,
// so the assertions see what a mail reader would. One test fills a `cdre` row by hand and passes
// it to send_cdr_email; the other builds a call and a leg and lets write_leg_cdr mail the record.
// The spool keeps growing within a test, so each case notes the mail count before sending and
// parses only what came after. Decoded texts carry "|" where a line ended.
class cdr_email : public cdr_test {
protected:
    void SetUp() override
    {
        // The base SetUp creates ext_202, so it has to run before the address is set on that
        // account.
        cdr_test::SetUp();
        // Two addresses in one field, one with a display name and one bare, so each record must
        // yield two mails.
        set_extension_field(ext_202, column::email_address, "Two <two@example.com>;2b@example.com");
    }

    // The spooled mails from the index on, as python3 reads them.
    static std::vector<parsed_mail> parsed_from(size_t first)
    {
        std::vector<std::string> paths;
        std::vector<spooled_mail> sent = mails();
        // Spool order is kept through the parser, which lets the tests match read[0] to the first
        // address and read[1] to the second.
        for (size_t i = first; i < sent.size(); i++)
            paths.push_back("spool/" + sent[i].file);
        return parse_spooled_mails(paths);
    }

    // Brings a report into the form of the parsed parts: "A\r\nB\r\n" becomes "A|B|". An empty
    // report stays empty.
    static std::string flat_report(const std::string& report)
    {
        std::string out;
        for (size_t i = 0; i < report.size(); i++) {
            // Only a complete CRLF pair counts as a line end; a lone CR or LF is copied unchanged.
            if (report[i] == '\r' && i + 1 < report.size() && report[i + 1] == '\n') {
                out += '|';
                i++;
            } else {
                out += report[i];
            }
        }
        return out;
    }

    // A `cdre` row of 202 as the writer makes it; times in seconds after
    // the fixture's start, connect -1 for none.
    int extension_row(const char* direction, long connect_s, long end_s, const char* report)
    {
        int row = cdre.new_row(false);
        auto set = [row](const char* column, const str& value) { cdre.set(row, column, value, false, false); };
        set("f", "\"Doe, J\" <sip:201@example.com>");
        set("t", "<sip:202@example.com>");
        set("o", direction);
        set("u", decimal(ext_202));
        set("r", "<sip:203@example.com>");
        set("d", decimal(domain));
        set("s", walltime(start_ms).to_text());
        // An unanswered call leaves the column unset. Without this check, -1 would wrap in the
        // unsigned sum and give a connect time one second before the start.
        if (connect_s >= 0)
            set("c", walltime(start_ms + (uint64_t)connect_s * 1000).to_text());
        set("e", walltime(start_ms + (uint64_t)end_s * 1000).to_text());
        set("vq", report);
        set("y", "attendant");
        return row;
    }
};

TEST_F(cdr_email, the_extension_record_in_its_forms)
{
    struct record_case {
        // The mail shows the opposite letter: "out" is reported as "Direction: I" with the From
        // party in the subject, "in" as "Direction: O" with the To party.
        const char* direction;
        // Duration runs from connect to end: 3730 - 5 = 3725 s, shown as 1:02:05. With connect -1,
        // the Connect line and both duration lines are absent.
        long connect_s, end_s;
        // An empty report leaves the mail with one part instead of two.
        const char* report;
        bool extras;
        const char* subject;
        const char* text;
        int parts;
    } cases[] = {
        {"out", 5, 3730, "LocalMetrics:\r\nQualityEst:MOSCQ=4.1\r\n", true,
         "CDR for call with \"Doe, J\" <sip:201@example.com>",
         "From: \"Doe, J\" <sip:201@example.com>|To: <sip:202@example.com>|Direction: I|Type: attendant|"
         "Domain: example.com|Extension: <sip:202@example.com>|Redirect: <sip:203@example.com>|"
         "LocalTime: 20261214013000|Start: 20261213233000|Connect: 20261213233005|DurationHHMMSS: 1:02:05|"
         "DurationSec: 3725|End: 20261214003210|IPAdr: 192.0.2.7:5060|CMC: 77|RecordLocation: rec/1.wav|",
         2},
        {"in", -1, 20, "", false, "CDR for call with <sip:202@example.com>",
         "From: \"Doe, J\" <sip:201@example.com>|To: <sip:202@example.com>|Direction: O|Type: attendant|"
         "Domain: example.com|Extension: <sip:202@example.com>|Redirect: <sip:203@example.com>|"
         "LocalTime: 20261214013000|Start: 20261213233000|End: 20261213233020|",
         1},
    };
    for (const record_case& c : cases) {
        SCOPED_TRACE(c.direction);
        int row = extension_row(c.direction, c.connect_s, c.end_s, c.report);
        // Only the first case sets these columns; the second shows that their lines are left out
        // when unset.
        if (c.extras) {
            cdre.set(row, column::p, "192.0.2.7:5060", false, false);
            cdre.set(row, column::cmc, "77", false, false);
            cdre.set(row, column::rec, "rec/1.wav", false, false);
        }
        size_t before = mails().size();
        send_cdr_email(row);
        std::vector<parsed_mail> read = parsed_from(before);
        // Stops the test here on a wrong count, since the next lines index both mails.
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(read[0]["to"], "Two<two@example.com>");
        EXPECT_EQ(read[1]["to"], "<2b@example.com>");
        for (parsed_mail& m : read) {
            // Indexing a missing key yields an empty string, so this holds when every line the
            // reader printed was a "name=value" pair or "end".
            EXPECT_EQ(m["error"], "");
            EXPECT_EQ(m["subject"], c.subject);
            EXPECT_EQ(m["content_type"].rfind("multipart/mixed;boundary=\"b-", 0), 0u) << m["content_type"];
            // The boundary is "b-" followed by exactly 26 more characters; only its length is
            // checked, not its content.
            EXPECT_EQ(m["content_type"].size(), std::string("multipart/mixed;boundary=\"b-\"").size() + 26);
            EXPECT_EQ(m["transfer_encoding"], "base64");
            EXPECT_EQ(m["preamble"], "This is a multi-part message in MIME format.|");
            EXPECT_EQ(m["parts"], std::to_string(c.parts));
            EXPECT_EQ(m["part0_type"], "text/plain;charset=\"us-ascii\"");
            EXPECT_EQ(m["part0_transfer_encoding"], "base64");
            EXPECT_EQ(m["part0_longest"], "72");
            EXPECT_EQ(m["part0_text"], c.text);
            if (c.parts == 2) {
                EXPECT_EQ(m["part1_text"], "LocalMetrics:|QualityEst:MOSCQ=4.1|");
            }
        }
    }
}

// Per leg one mail to each address of the entry, always with the report
// part; "Alert: true" first only below the threshold (29 < 30; 30 and no
// score do not alert).
TEST_F(cdr_email, the_mailto_record_and_its_alert)
{
    // Both addresses follow a single "mailto:" prefix, separated by ";".
    domains.set(domain, column::cdr_adr, "mailto:a@b.test;c@d.test", false, false);
    set_setting_raw(setting_mos_threshold, str("30"));
    struct alert_case {
        // MOSLQ is 3.0 in both scored reports, so only the change of MOSCQ from 2.9 to 3.0 can
        // switch the alert.
        const char* report;
        bool alert;
    } cases[] = {
        {"LocalMetrics:\r\nQualityEst:MOSLQ=3.0 MOSCQ=2.9\r\n", true},
        {"LocalMetrics:\r\nQualityEst:MOSLQ=3.0 MOSCQ=3.0\r\n", false},
        {"", false},
    };
    for (const alert_case& c : cases) {
        SCOPED_TRACE(c.report);
        int call = make_call("tm-1", "<sip:201@example.com>", "<sip:4930123@carrier.example>");
        cobjs.set(call, column::cmc, "77", false, false);
        // Answered 1 s after the start; recording at 61 s then gives the 60 s duration expected
        // below.
        int leg = make_leg(call, false, "tm-leg", 0, 1);
        legs.set(leg, column::trunk, decimal(trunk), false, false);
        legs.set(leg, column::cr, "<sip:4930123@carrier.example>", false, false);
        legs.set(leg, column::stat, c.report, false, false);
        // The clock has to move before write_leg_cdr, because the leg has no end time of its own
        // set here.
        at(61000);
        size_t before = mails().size();
        write_leg_cdr(call, leg);
        std::vector<parsed_mail> read = parsed_from(before);
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(read[0]["to"], "<a@b.test>");
        EXPECT_EQ(read[1]["to"], "<c@d.test>");
        for (parsed_mail& m : read) {
            EXPECT_EQ(m["error"], "");
            EXPECT_EQ(m["subject"], "Trunk CDR for call with <sip:4930123@carrier.example>");
            // No transfer encoding is reported here, unlike the base64 of the extension's own
            // record.
            EXPECT_EQ(m["transfer_encoding"], "None");
            EXPECT_EQ(m["parts"], "2");
            EXPECT_EQ(m["part0_type"], "text/plain");
            EXPECT_EQ(m["part1_type"], "text/plain");
            std::string text = m["part0_text"];
            // Comparing with c.alert checks both directions: the line leads the text when expected
            // and does not otherwise.
            EXPECT_EQ(text.rfind("Alert: true|", 0) == 0, c.alert) << text;
            std::vector<std::string> names = cdr_line_names(text);
            // Dropping the alert's name lets one list of names, in exact order, serve all three
            // cases.
            if (c.alert)
                names.erase(names.begin());
            EXPECT_EQ(names, (std::vector<std::string>{"From", "To", "Primary-CID", "Call-ID", "Direction", "Type",
                                                        "Remote", "Local", "TrunkName", "TrunkID", "Domain",
                                                        "LocalTime", "Start", "Connect", "DurationHHMMSS",
                                                        "DurationSec", "End", "CMC"}));
            // The "&" in the trunk's name must arrive unescaped, and the enclosing bars make sure
            // whole lines match.
            EXPECT_NE(text.find("|TrunkName: Carrier A&B|TrunkID: " + std::to_string(trunk) + "|"),
                      std::string::npos);
            EXPECT_NE(text.find("|DurationHHMMSS: 0:01:00|DurationSec: 60|"), std::string::npos);
            // For the case without a score this expects an empty second part, not a missing one.
            EXPECT_EQ(m["part1_text"], flat_report(c.report));
        }
    }
}

}  // namespace cdr_email_test
