// From outside, answers that come when the node no longer runs the call:
// 41 hangs up before the server answers (the answer is dropped without a
// line), or a first answer has routed the call to 42 when the answer to a
// second request arrives (dropped with one line, 42 keeps ringing). Then an
// https soap_uri whose server (gnutls-serv) shows a self-signed certificate
// that the certificates table does not hold: the job ends with code 0, the
// call with the daemon's BYE.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ivrnode_daemon.h"
#include "tests/security/cert_fixtures.h"

namespace ivrnode_late_answers_daemon_test {

// The server answers after 2 s (within the client's 3 s); 41 hangs up 1 s
// after its key.
class ivrnode_caller_gone : public ivrnode_daemon_test {
protected:
    row_cells node_cells() const override
    {
        return {{"wavfile", "$a/aa_incoming_options.wav"}, {"match", "!^(1)$!\\1!"}, {"soap_uri", "http://$server/"}};
    }
    std::vector<std::string> server_answers() const override { return {"200,2,dest=42"}; }
};

TEST_F(ivrnode_caller_gone, the_answer_is_dropped_without_a_line)
{
    call_node("1", false, 1400);
    EXPECT_EQ(server->read_line(15000), "POST / IvrInput text/xml " + dir + "/body-1.xml") << log_text();
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    EXPECT_TRUE(bus.wait_rows("cobjs", 0, 10)) << log_text();
    EXPECT_EQ(server->read_line(15000), "ANSWERED 1");
    // The answer is taken on the HTTP worker at its next turn; had it acted,
    // its trace line would come within this wait.
    EXPECT_FALSE(wait_log("Received response code", 3)) << log_text();
    EXPECT_EQ(count_in_log("IVR Node: Dropped"), 0) << log_text();
    EXPECT_EQ(count_in_log("IVR Node: Received http code"), 0) << log_text();
}

// Key 1 posts "1" (answered after 1 s: 42), key 2 posts "2" (answered at
// once: 43, which would end the ringing of 42).
class ivrnode_routed_elsewhere : public ivrnode_daemon_test {
protected:
    row_cells node_cells() const override
    {
        return {{"wavfile", "$a/aa_incoming_options.wav"},
                {"match", "!^(1)$!\\1! !^1(2)$!\\1!"},
                {"soap_uri", "http://$server/ivr"}};
    }
    std::vector<std::string> server_answers() const override { return {"200,1,dest=42", "200,0,dest=43"}; }
};

TEST_F(ivrnode_routed_elsewhere, a_later_answer_changes_nothing_and_is_logged)
{
    std::string phone_folder;
    pid_t phone = start_registered_phone("tests/ivr/scenarios/uas_ringing_until_cancel.xml", phone_folder);
    ASSERT_GT(phone, 0);
    call_node("12", false, 6000);
    EXPECT_TRUE(wait_log("no longer runs it", 15)) << log_text();
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    EXPECT_EQ(sipp_exit_code(phone, 20), 0) << slurp_file(phone_folder + "/sipp.txt") << log_text();
    std::string phone_messages = sipp_messages(phone_folder);
    size_t invite = phone_messages.find("INVITE sip:42@");
    EXPECT_NE(invite, std::string::npos) << phone_messages;
    EXPECT_EQ(phone_messages.find("INVITE sip:42@", invite + 1), std::string::npos) << phone_messages;
    EXPECT_EQ(count_in_log("Received response code 200 with destination 42"), 1) << log_text();
    EXPECT_EQ(count_in_log("with destination 43"), 0) << log_text();
    EXPECT_EQ(count_in_log(" no longer runs it"), 1) << log_text();
    EXPECT_EQ(count_in_log(": node 90 no longer runs it"), 1) << log_text();
}

// gnutls-serv with a certificate made for 127.0.0.1 but signed by nobody
// the daemon trusts.
class ivrnode_unverified_https : public ivrnode_daemon_test {
protected:
    sec_test::cert_fixtures fx;
    int tls_port = 0;
    std::unique_ptr<peer_process> tls_server;

    row_cells node_cells() const override
    {
        return {{"wavfile", "$a/aa_incoming_options.wav"},
                {"match", "!^(1)$!\\1!"},
                {"soap_uri", "https://127.0.0.1:" + std::to_string(tls_port) + "/ivr"}};
    }
    void prepare_directory() override
    {
        fx.make_authority("self", "127.0.0.1", "sha256");
        tls_port = free_port(SOCK_STREAM);
        tls_server = std::make_unique<peer_process>();
        ASSERT_TRUE(tls_server->start({"/usr/bin/gnutls-serv", "--x509keyfile", fx.path("self.key"),
                                       "--x509certfile", fx.path("self.crt"), "-p", std::to_string(tls_port)}));
        ASSERT_TRUE(wait_tcp_listening(tls_port, 20000));
        ivrnode_daemon_test::prepare_directory();
    }
};

TEST_F(ivrnode_unverified_https, the_job_ends_with_code_0_and_the_call_with_bye)
{
    call_node("1", true, 0);
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    EXPECT_EQ(count_in_log("IVR Node: Received http code 0"), 1) << log_text();
    EXPECT_EQ(count_in_log("Received response code"), 0) << log_text();
}

}  // namespace ivrnode_late_answers_daemon_test
