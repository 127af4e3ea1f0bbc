// Mailing an account its latest call record: false and nothing sent without
// one, else the record with the highest row id of that account.
#include <gtest/gtest.h>

#include "registrar/message_waiting.h"
#include "standins/trunkcalls.h"
#include "tests/registrar/registration_fixture.h"

namespace last_call_record_email_test {

class last_call_record_email : public registration_test {
protected:
    void SetUp() override
    {
        registration_test::SetUp();
        trunkcalls_standin_calls.clear();
        trunkcalls_standin_record = true;
    }

    void TearDown() override
    {
        trunkcalls_standin_record = false;
        registration_test::TearDown();
    }

    static int record(const char* account)
    {
        int row = cdre.new_row(false);
        cdre.set(row, "u", account, false, false);
        return row;
    }

    static std::vector<std::string> mailed()
    {
        std::vector<std::string> out;
        for (const str& s : trunkcalls_standin_calls)
            out.push_back(text_of(s));
        return out;
    }
};

TEST_F(last_call_record_email, no_record_mails_nothing)
{
    record("2");
    EXPECT_FALSE(email_last_cdr(1));
    EXPECT_FALSE(email_last_cdr(0));
    EXPECT_TRUE(mailed().empty());
}

TEST_F(last_call_record_email, the_latest_record_of_the_account_is_mailed)
{
    int only = record("1");
    EXPECT_TRUE(email_last_cdr(1));
    EXPECT_EQ(mailed(), std::vector<std::string>{"send_cdr_email " + std::to_string(only)});
    record("2");
    int latest = record("1");
    trunkcalls_standin_calls.clear();
    EXPECT_TRUE(email_last_cdr(1));
    EXPECT_EQ(mailed(), std::vector<std::string>{"send_cdr_email " + std::to_string(latest)});
}

}  // namespace last_call_record_email_test
