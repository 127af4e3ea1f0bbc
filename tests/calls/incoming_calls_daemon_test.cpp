// From outside, the daemon up with its rows: sipp callers meet the
// application's incoming-call handling. Extension 41 calling 42 makes the
// daemon send an INVITE to 42's registered phone and relay its ringing; 42's
// answer reaches 41, 41's BYE reaches 42 and the call's records are written;
// callers the application refuses get the refusal's code and reason.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/calls/extension_call_daemon.h"

namespace incoming_calls_daemon_test {

class incoming_calls_daemon : public extension_call_daemon_test {
protected:
    // The status line sipp received for its one call of the refusal scenario
    // from the user to the user; empty when the scenario failed.
    std::string refusal(const char* from, const char* to, const char* domain)
    {
        sipp = sipp_start("tests/calls/scenarios/uac_refused_call.xml", sipp_port, folder(), sip_port,
                          {"-key", "from", from, "-key", "to", to, "-key", "domain", domain});
        if (sipp_result() != 0)
            return failure_text();
        for (const std::string& m : received())
            if (m.rfind("SIP/2.0 4", 0) == 0 || m.rfind("SIP/2.0 5", 0) == 0)
                return m.substr(0, m.find_first_of("\r\n"));
        return "";
    }
};

TEST_F(incoming_calls_daemon, an_extension_call_rings_the_registered_callee)
{
    // 42's phone answers in a folder of its own; 42 registers it first.
    std::string phone_folder = folder() + "/phone";
    mkdir(phone_folder.c_str(), 0700);
    int phone_port = free_tcp_udp_port();
    pid_t phone = sipp_start("tests/calls/scenarios/uas_ringing_callee.xml", phone_port, phone_folder);
    ASSERT_GT(phone, 0);
    std::string register_folder = folder() + "/register";
    mkdir(register_folder.c_str(), 0700);
    pid_t registering = sipp_start("tests/calls/scenarios/uac_register_callee.xml", free_tcp_udp_port(),
                                   register_folder, sip_port, {"-key", "phone_port", std::to_string(phone_port)});
    ASSERT_EQ(sipp_exit_code(registering, 30), 0) << slurp_file(register_folder + "/sipp.txt") << log_text();

    start_sipp("tests/calls/scenarios/uac_extension_calls_extension.xml");
    EXPECT_EQ(sipp_exit_code(phone, 40), 0) << slurp_file(phone_folder + "/sipp.txt") << log_text();
    EXPECT_EQ(sipp_result(), 0) << "the caller hears the ringing\n" << failure_text();
    std::string invite = sipp_messages(phone_folder);
    EXPECT_NE(invite.find("INVITE sip:42@127.0.0.1:" + std::to_string(phone_port)), std::string::npos) << invite;
    EXPECT_NE(invite.find("From: <sip:41@localhost>"), std::string::npos) << invite;
}

TEST_F(incoming_calls_daemon, an_answered_call_connects_both_phones_and_ends_with_its_records)
{
    std::string phone_folder;
    pid_t phone = start_registered_phone("tests/calls/scenarios/uas_answering_callee.xml", phone_folder);
    ASSERT_GT(phone, 0);

    start_sipp("tests/calls/scenarios/uac_extension_call_answered.xml");
    EXPECT_EQ(sipp_result(), 0) << "41 gets the answer and its BYE is taken\n" << failure_text() << log_text();
    EXPECT_EQ(sipp_exit_code(phone, 40), 0) << "42 answers and gets the BYE\n"
                                            << slurp_file(phone_folder + "/sipp.txt") << log_text();
    // The call's segment row, and one record per extension leg: 41 dialled,
    // 42 received.
    std::vector<std::string> segments;
    std::vector<std::string> records;
    for (int i = 0; i < 100 && (segments.empty() || records.size() < 2); i++) {
        usleep(100000);
        segments = rows_of("cdri");
        records = rows_of("cdre");
    }
    EXPECT_FALSE(segments.empty()) << log_text();
    // No leg and no call object is left.
    EXPECT_TRUE(bus.wait_rows("legs", 0, 10)) << log_text();
    EXPECT_TRUE(bus.wait_rows("cobjs", 0, 10)) << log_text();
    ASSERT_EQ(records.size(), 2u) << log_text();
    std::string both = records[0] + records[1];
    EXPECT_NE(both.find(" ct=d "), std::string::npos) << both;
    EXPECT_NE(both.find(" ct=r "), std::string::npos) << both;
    // Both legs were answered: each has its connect time.
    for (const std::string& r : records)
        EXPECT_NE(r.find(" c=1"), std::string::npos) << r;
}

TEST_F(incoming_calls_daemon, refused_callers_get_the_code_and_reason)
{
    EXPECT_EQ(refusal("3001", "42", "127.0.0.1"), "SIP/2.0 404 Not Found");
    EXPECT_TRUE(wait_log("Received incoming call without trunk information and user has not been found", 10));
    EXPECT_EQ(refusal("71", "42", "other.org"), "SIP/2.0 503 Service Unavailable");
    EXPECT_TRUE(wait_log("Call Reject: Too many calls (domain other.org)", 10)) << log_text();
}

}  // namespace incoming_calls_daemon_test
