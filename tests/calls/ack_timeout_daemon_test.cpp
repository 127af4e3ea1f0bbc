// From outside, a caller that never acknowledges the answer: 41 (sipp)
// calls 42 (a sipp phone that answers), takes the daemon's 200 and its
// repeats, and sends no ACK. The daemon gives up 64 T1 = 32 s after its
// first 200 (however long a call may ring), logs why and ends the call with
// a BYE.
#include <gtest/gtest.h>

#include <string>

#include "tests/calls/extension_call_daemon.h"
#include "tests/common/sipp_trace.h"

namespace ack_timeout_daemon_test {

class ack_timeout_daemon : public extension_call_daemon_test {
protected:
    // The SIP stack's own lines in the log too.
    std::string extra_settings() const override
    {
        return extension_call_daemon_test::extra_settings() + "<log_sip_level>5</log_sip_level>";
    }
};

TEST_F(ack_timeout_daemon, an_answer_without_ack_ends_the_call_after_32_seconds)
{
    std::string phone_folder;
    // Both sipps outlive their default 30 s.
    pid_t phone = start_registered_phone("tests/calls/scenarios/uas_answering_callee_patient.xml", phone_folder,
                                         {"-timeout", "90s"});
    ASSERT_GT(phone, 0);
    sipp = sipp_start("tests/calls/scenarios/uac_extension_call_never_acknowledged.xml", sipp_port, folder(), sip_port,
                      {"-timeout", "90s"});
    EXPECT_EQ(sipp_result(), 0) << "41 gets the answer, never acknowledges it, and gets the BYE\n" << failure_text();
    EXPECT_EQ(sipp_exit_code(phone, 40), 0) << "42 gets the BYE too\n" << slurp_file(phone_folder + "/sipp.txt");
    EXPECT_TRUE(wait_log("Did not receive ACK, disconnecting call ", 5)) << log_text();

    std::string trace = sipp_messages(folder());
    double answered = sipp_first_time(trace, true, "SIP/2.0 200");
    double ended = sipp_first_time(trace, true, "BYE ");
    ASSERT_GT(answered, 0) << trace;
    ASSERT_GT(ended, 0) << trace;
    EXPECT_NEAR(ended - answered, 32.0, 1.0) << trace;
}

}  // namespace ack_timeout_daemon_test
