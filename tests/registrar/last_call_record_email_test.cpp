// Mailing an account its latest call record: false and nothing sent without
// one, else the record with the highest row id of that account, through the
// record mail's hook table; without its entry nothing is mailed and a line
// is logged.
#include <gtest/gtest.h>

#include "registrar/cdr_email_hooks.h"
#include "db/column_names.h"
#include "registrar/message_waiting.h"
#include "tests/common/email_wiring.h"
#include "tests/registrar/registration_fixture.h"

namespace last_call_record_email_test {

std::vector<int> mailed_rows;

void record_mail(int cdre_row)
{
    mailed_rows.push_back(cdre_row);
}

class last_call_record_email : public registration_test {
protected:
    void SetUp() override
    {
        registration_test::SetUp();
        mailed_rows.clear();
        cdr_email_calls.send_cdr_email = record_mail;
        wire_mailbox_notices();
    }

    void TearDown() override
    {
        cdr_email_calls.send_cdr_email = nullptr;
        mailbox_notice_calls = {};
        registration_test::TearDown();
    }

    static int record(const char* account)
    {
        int row = cdre.new_row(false);
        cdre.set(row, column::u, account, false, false);
        return row;
    }
};

TEST_F(last_call_record_email, no_record_mails_nothing)
{
    record("2");
    EXPECT_FALSE(email_last_cdr(1));
    EXPECT_FALSE(email_last_cdr(0));
    EXPECT_TRUE(mailed_rows.empty());
}

TEST_F(last_call_record_email, the_latest_record_of_the_account_is_mailed)
{
    int only = record("1");
    EXPECT_TRUE(email_last_cdr(1));
    EXPECT_EQ(mailed_rows, std::vector<int>{only});
    record("2");
    int latest = record("1");
    mailed_rows.clear();
    EXPECT_TRUE(email_last_cdr(1));
    EXPECT_EQ(mailed_rows, std::vector<int>{latest});
}

TEST_F(last_call_record_email, without_the_mail_entry_a_line_is_logged)
{
    cdr_email_calls.send_cdr_email = nullptr;
    set_log_category(4, true);
    record("1");
    EXPECT_TRUE(email_last_cdr(1));
    EXPECT_TRUE(mailed_rows.empty());
    EXPECT_EQ(logged_with("Call record email is not available"), 1);
}

}  // namespace last_call_record_email_test
