// ReportRejectedCertificate from the core: one `certificates` row per subject
// and type, waiting for manual approval, announced in the log; and at most
// 1000 rejected rows, a new subject replacing the oldest.
#include <gtest/gtest.h>

#include "calls/sns_bus.h"
#include "db/column_names.h"
#include "tests/calls/system_events_fixture.h"

namespace certificate_event_test {

const char* const pem = "---BEGIN CERTIFICATE---\r\nMIIBxzCCATCgAwIBAgIU\r\n---END CERTIFICATE---\r\n";

class certificate_event : public system_events_test {
protected:
    void report(const std::string& subject, const std::string& type)
    {
        dispatch_sns_event(str_of(event_text("ReportRejectedCertificate",
                                             "<Subject>" + subject + "</Subject><Type>" + type +
                                                 "</Type><Certificate>" + pem + "</Certificate>")));
    }
};

TEST_F(certificate_event, a_rejected_certificate_becomes_one_row_and_a_second_report_adds_none)
{
    report("CN=phone &amp; co", "rc");
    report("CN=phone &amp; co", "rc");
    ASSERT_EQ(certificates.row_count(), 1);
    int row = certificates.first_row_id();
    EXPECT_EQ(cell(certificates, row, "subject"), "CN=phone & co");
    EXPECT_EQ(cell(certificates, row, "type"), "rc");
    EXPECT_EQ(cell(certificates, row, "public"), pem);
    std::string file = slurp(dir + "/certificates/" + std::to_string(row) + ".xml");
    EXPECT_NE(file.find("<type>rc</type>"), std::string::npos) << file;
    EXPECT_EQ(count_lines_containing(
                  "Adding rejected certificate for CN=phone & co to the certificate list for manual approval"),
              1);
    // The same subject rejected as a server's is another row.
    report("CN=phone &amp; co", "rs");
    EXPECT_EQ(certificates.row_count(), 2);
}

TEST_F(certificate_event, beyond_1000_rejected_rows_a_new_subject_replaces_the_oldest)
{
    // A trusted certificate of the list is no rejected one and stays.
    int trusted = certificates.new_row(false);
    certificates.set(trusted, column::subject, "CN=our ca", false, false);
    certificates.set(trusted, column::type, "ca", false, false);
    for (int i = 0; i < 1000; i++)
        report("CN=peer " + std::to_string(i), i % 2 ? "rs" : "rc");
    ASSERT_EQ(certificates.row_count(), 1001);
    report("CN=peer 1000", "rc");
    EXPECT_EQ(certificates.row_count(), 1001);
    EXPECT_EQ(certificates.find_row(column::subject, "CN=peer 0"), 0);
    EXPECT_NE(certificates.find_row(column::subject, "CN=peer 1"), 0);
    EXPECT_NE(certificates.find_row(column::subject, "CN=peer 1000"), 0);
    EXPECT_NE(certificates.find_row(column::subject, "CN=our ca"), 0);
    EXPECT_EQ(count_lines_containing("the one for CN=peer 0 makes way"), 1);
    // Known subjects change nothing, full or not.
    report("CN=peer 500", "rc");
    EXPECT_EQ(certificates.row_count(), 1001);
    EXPECT_NE(certificates.find_row(column::subject, "CN=peer 2"), 0);
}

}  // namespace certificate_event_test
