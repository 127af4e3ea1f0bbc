// TrunkStatus from the core: the trunk's `status` and `minor` kept in its row
// file without a SetupTrunk going back, the change logged, and the status and
// metrics mails as the row's `send_email` asks.
#include <gtest/gtest.h>

#include "calls/sns_bus.h"
#include "calls/trunk_setup.h"
#include "db/column_names.h"
#include "tests/calls/system_events_fixture.h"

namespace trunk_status_event_test {

// Sends TrunkStatus events to the dispatcher and checks what they do to trunk row 4: its cells,
// its XML file, the log, the spooled mails and the commands going back. SetUp leaves the row at
// "200 Ok" and "registered" with no commands pending, so what a test sees afterwards comes from
// its own event. A test first picks the mails with send_email(), then calls status() with the
// event's fields. Row 4 is the only trunk the tests expect to change.
class trunk_status_event : public system_events_test {
protected:
    void SetUp() override
    {
        system_events_test::SetUp();
        set(setting_email_list_performance, "ops@localhost");
        // From here a write of a trunks row with its callback sends the trunk again.
        setup_all_trunks();
        // Takes away the commands that setting up the trunks has queued; otherwise the tests that
        // expect no command after an event would find these.
        take_commands();
        // The starting point for every test: an event with "200 Ok" repeats the status, any other
        // text changes it. These writes must not send the trunk again, as the commands have
        // already been taken.
        trunks.set(4, column::status, "200 Ok", false, false);
        trunks.set(4, column::minor, "registered", false, false);
    }
    void status(const std::string& fields) { dispatch_sns_event(str_of(event_text("TrunkStatus", fields))); }
    void send_email(const char* value) { trunks.set(4, column::send_email, value, false, false); }
};

TEST_F(trunk_status_event, a_new_status_is_stored_logged_and_mailed_then_the_metrics_without_a_setup_trunk)
{
    send_email("all");
    // Message becomes the status, Minor the minor text, and Report the body of the metrics mail.
    status("<Trunk>4</Trunk><Message>403 Forbidden</Message><Minor>Registration failed, retry after 60 seconds"
           "</Minor><Report>RTT 12 ms</Report>");
    EXPECT_EQ(cell(trunks, 4, "status"), "403 Forbidden");
    EXPECT_EQ(cell(trunks, 4, "minor"), "Registration failed, retry after 60 seconds");
    std::string file = slurp(dir + "/trunks/4.xml");
    EXPECT_NE(file.find("<status>403 Forbidden</status>"), std::string::npos) << file;
    EXPECT_NE(file.find("<minor>Registration failed, retry after 60 seconds</minor>"), std::string::npos) << file;
    EXPECT_TRUE(take_commands().empty()) << "the core told us; nothing goes back";
    EXPECT_EQ(count_lines_containing("Trunk status carrier (4) changed to \"403 Forbidden\" (Registration failed, "
                                     "retry after 60 seconds)"),
              1);
    std::vector<std::string> m = mails();
    // Stops the test here on a wrong count, because the lines below index the mails without
    // checking.
    ASSERT_EQ(m.size(), 2u) << joined(m);
    EXPECT_EQ(m[0], "to=<ops@localhost>\tsubject=Status change on trunk carrier\tbody=Trunk carrier (4) "
                    "changed to \"403 Forbidden\" (Registration failed, retry after 60 seconds). This is a "
                    "notification email. Do not reply.");
    // The body wrapped at 72 columns, each line ended by CR LF, as plain text.
    spooled_mail first = spooled_mails(dir)[0];
    // The first line is exactly 72 characters long, up to and including "retry", so a full line is
    // allowed and only "after" moves down. The break replaces the space that the one-line form
    // above shows.
    EXPECT_EQ(first.body, "Trunk carrier (4) changed to \"403 Forbidden\" (Registration failed, retry\r\n"
                          "after 60 seconds). This is a notification email. Do not reply.\r\n");
    EXPECT_EQ(first.content_type, "text/plain");
    EXPECT_EQ(first.from, "PBX<pbx@localhost>");
    EXPECT_EQ(m[1], "to=<ops@localhost>\tsubject=Registration Metrics for trunk carrier\tbody=RTT 12 ms");
}

TEST_F(trunk_status_event, the_same_status_with_a_new_minor_changes_only_minor)
{
    send_email("all");
    // The message equals the status set in SetUp, so only the minor text is new. Even with
    // send_email at "all" this must give neither a log line nor a status mail.
    status("<Trunk>4</Trunk><Message>200 Ok</Message><Minor>refreshed</Minor>");
    EXPECT_EQ(cell(trunks, 4, "status"), "200 Ok");
    EXPECT_EQ(cell(trunks, 4, "minor"), "refreshed");
    EXPECT_NE(slurp(dir + "/trunks/4.xml").find("<minor>refreshed</minor>"), std::string::npos);
    EXPECT_EQ(count_lines_containing("Trunk status"), 0);
    EXPECT_TRUE(mails().empty());
    EXPECT_TRUE(take_commands().empty());
}

TEST_F(trunk_status_event, send_email_decides_which_mails_go)
{
    struct mail_case {
        const char* send_email;
        const char* subjects;   // of the mails, in order
    } cases[] = {
        {"all", "Status change on trunk carrier|Registration Metrics for trunk carrier"},
        {"true", "Status change on trunk carrier"},
        {"metrics", "Registration Metrics for trunk carrier"},
        {"", ""},
        {"false", ""},
    };
    int n = 0;
    for (const mail_case& c : cases) {
        // The spool would otherwise still hold the mails of the previous case and add their
        // subjects to this one.
        clear_spooled_mails(dir);
        send_email(c.send_email);
        // A new status each time, without Minor: the change text has no parentheses.
        std::string message = "40" + std::to_string(n++) + " Refused";
        // Report is present in every case, so a missing metrics mail can only come from the
        // send_email value.
        status("<Trunk>4</Trunk><Message>" + message + "</Message><Report>metrics</Report>");
        EXPECT_EQ(cell(trunks, 4, "status"), message) << c.send_email;
        // An event without Minor empties the cell: in the first case "registered" from SetUp has
        // to disappear.
        EXPECT_EQ(cell(trunks, 4, "minor"), "") << c.send_email;
        // The log is not cleared between cases; the running number, "400 Refused" to "404
        // Refused", keeps each count at 1.
        EXPECT_EQ(count_lines_containing("Trunk status carrier (4) changed to \"" + message + "\""), 1);
        std::string subjects;
        for (const std::string& line : mails()) {
            // 8 is the length of "subject=", so the text taken runs from there to the next tab.
            size_t from = line.find("subject=") + 8;
            subjects += (subjects.empty() ? "" : "|") + line.substr(from, line.find('\t', from) - from);
        }
        EXPECT_EQ(subjects, c.subjects) << c.send_email;
    }
}

TEST_F(trunk_status_event, a_trunk_id_without_a_row_is_dropped)
{
    send_email("all");
    status("<Trunk>5</Trunk><Message>403 Forbidden</Message><Report>x</Report>");
    // "carrier" is the name of trunk 4, not its id. The event must not be matched by name, so row
    // 4 has to keep "200 Ok".
    status("<Trunk>carrier</Trunk><Message>403 Forbidden</Message><Report>x</Report>");
    EXPECT_FALSE(trunks.has_row(5));
    EXPECT_EQ(cell(trunks, 4, "status"), "200 Ok");
    EXPECT_TRUE(mails().empty());
    EXPECT_EQ(count_lines_containing("Trunk status"), 0);
}

}  // namespace trunk_status_event_test
