// TAPI, FileWritten and DNSResponse from the core: the TAPI request of a
// known registration reaches the TAPI interface with the registration's row
// and the request; a written file reaches the recording mail; a DNS answer
// changes nothing.
#include <gtest/gtest.h>

#include "accounts/mailbox_notice_hooks.h"
#include "calls/sns_bus.h"
#include "tests/calls/system_events_fixture.h"

namespace tapi_and_file_events_test {

std::vector<std::string> written_files;

void record_written_file(const str& file)
{
    written_files.push_back(std::string(file.data() ? file.data() : "", (size_t)file.length()));
}

class tapi_and_file_events : public system_events_test {
protected:
    void SetUp() override
    {
        system_events_test::SetUp();
        written_files.clear();
        mailbox_notice_calls.recording_written = record_written_file;
    }

    void TearDown() override
    {
        mailbox_notice_calls = {};
        system_events_test::TearDown();
    }

    void event(const char* name, const std::string& fields) { dispatch_sns_event(str_of(event_text(name, fields))); }
};

TEST_F(tapi_and_file_events, a_tapi_request_of_a_known_registration_reaches_the_interface)
{
    event("TAPI", "<Call-ID>reg-42</Call-ID><State>Action: MakeCall\r\nNumber: 41 &amp; 43</State>");
    event("TAPI", "<Call-ID>reg-99</Call-ID><State>Action: Drop</State>");
    event("TAPI", "<State>Action: Drop</State>");
    EXPECT_EQ(tapi_recorder::requests, std::vector<std::string>{"3 Action: MakeCall\r\nNumber: 41 & 43"});
}

TEST_F(tapi_and_file_events, a_written_file_reaches_the_recording_mail)
{
    event("FileWritten", "<File>recordings/r-1.wav</File>");
    EXPECT_EQ(written_files, std::vector<std::string>{"recordings/r-1.wav"});
}

TEST_F(tapi_and_file_events, a_dns_response_changes_nothing)
{
    size_t lines_before = logged().size();
    event("DNSResponse", "<Adr>a.test</Adr><Result>192.0.2.1</Result><Type>a</Type><Arg>x</Arg>");
    EXPECT_TRUE(take_commands().empty());
    EXPECT_TRUE(mails().empty());
    EXPECT_TRUE(tapi_recorder::requests.empty());
    EXPECT_EQ(logged().size(), lines_before);
}

}  // namespace tapi_and_file_events_test
