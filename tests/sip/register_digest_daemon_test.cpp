// Digest on a REGISTER of the running daemon, seen from a SIP peer on
// loopback, with OpenSSL's MD5 computing our side of the answers: the
// challenge, the right answer accepted once, a replay challenged again, a
// wrong password told apart without a new challenge, an untrusted source
// refused; a repeated REGISTER answered again byte for byte; and no secret
// of the exchange in the daemon's log.
#include "digest_test_util.h"
#include "router_daemon_util.h"
#include "settings/process_state.h"

namespace register_digest_daemon_test {

using namespace router_daemon_util;

std::string digest_response(const std::string& user, const std::string& password, const std::string& nonce)
{
    return oracle_digest(user, "pbx.test", password, "REGISTER", "sip:pbx.test", nonce, "", "", "");
}

class register_digest_daemon : public router_daemon {
protected:
    int cseq = 1;

    std::string last_sent;

    std::string send_register(const std::string& user, const std::string& authorization = "")
    {
        std::string extra = "Contact: <sip:" + user + "@127.0.0.1:" + std::to_string(udp_port) + ">\r\n";
        if (!authorization.empty())
            extra += "Authorization: " + authorization + "\r\n";
        std::string text = request("REGISTER", "reg-" + user, cseq, "REGISTER", extra);
        cseq++;
        text.replace(text.find("To: <sip:pbx.test>"), 18, "To: <sip:" + user + "@pbx.test>");
        last_sent = text;
        udp_send(udp, sip_port, text);
        return udp_receive(udp);
    }
    // The last REGISTER once more, byte for byte (a phone's retransmission).
    std::string send_again()
    {
        udp_send(udp, sip_port, last_sent);
        return udp_receive(udp);
    }

    // The nonce of a conforming challenge (and fails the test otherwise).
    std::string challenge_nonce(const std::string& answer)
    {
        EXPECT_EQ(status_line(answer), "SIP/2.0 401 Authentication Required");
        std::smatch m;
        std::string value = header(answer, "WWW-Authenticate");
        bool conforming = std::regex_match(
            value, m, std::regex("Digest realm=\"pbx\\.test\",nonce=\"([0-9a-f]{32})\",domain=\"sip:pbx\\.test\","
                                 "algorithm=MD5"));
        EXPECT_TRUE(conforming) << value;
        EXPECT_EQ(header(answer, "User-Agent"), std::string("orva-PBX/") + pbx_version);
        return conforming ? m[1].str() : "";
    }

    static std::string authorization(const std::string& user, const std::string& nonce, const std::string& response)
    {
        return "Digest username=\"" + user + "\",realm=\"pbx.test\",nonce=\"" + nonce +
               "\",uri=\"sip:pbx.test\",response=\"" + response + "\",algorithm=MD5";
    }
};

TEST_F(register_digest_daemon, right_answer_registers_once_and_a_replay_is_challenged_again)
{
    std::string nonce = challenge_nonce(send_register("alice"));
    ASSERT_FALSE(nonce.empty());
    std::string response = digest_response("alice", "alice-secret", nonce);
    std::string answer = send_register("alice", authorization("alice", nonce, response));
    EXPECT_EQ(status_line(answer), "SIP/2.0 200 Ok");
    // From another source the binding's refreshes are checked afresh, so the
    // used nonce is worth nothing there.
    int replay_port = 0;
    int replayer = udp_peer(replay_port);
    ASSERT_GE(replayer, 0);
    std::swap(udp, replayer);
    std::swap(udp_port, replay_port);
    std::string replay = send_register("alice", authorization("alice", nonce, response));
    std::swap(udp, replayer);
    std::swap(udp_port, replay_port);
    close(replayer);
    std::string next = challenge_nonce(replay);
    EXPECT_NE(next, nonce);
    ASSERT_TRUE(wait_log("reg-alice", 10));
    std::string log = log_text();
    EXPECT_EQ(log.find(response), std::string::npos);
    EXPECT_EQ(log.find("alice-secret"), std::string::npos);
}

// A retransmitted REGISTER never reaches the registration code again: it gets
// the bytes of the answer its transaction ended with (a second challenge
// would carry a new nonce, a second 200 a new Date).
TEST_F(register_digest_daemon, a_repeated_register_gets_the_same_401_and_200_again)
{
    std::string challenge = send_register("alice");
    std::string nonce = challenge_nonce(challenge);
    ASSERT_FALSE(nonce.empty());
    std::string first_request = last_sent;
    EXPECT_EQ(send_again(), challenge);
    EXPECT_EQ(send_again(), challenge);

    std::string response = digest_response("alice", "alice-secret", nonce);
    std::string ok = send_register("alice", authorization("alice", nonce, response));
    ASSERT_EQ(status_line(ok), "SIP/2.0 200 Ok");
    EXPECT_EQ(send_again(), ok);
    // The challenged request still gets its own answer.
    last_sent = first_request;
    EXPECT_EQ(send_again(), challenge);
    EXPECT_TRUE(wait_log_count("Message repetition, packet dropped", 4, 10));
}

TEST_F(register_digest_daemon, wrong_password_gets_the_warning_and_no_challenge)
{
    std::string nonce = challenge_nonce(send_register("alice"));
    ASSERT_FALSE(nonce.empty());
    std::string response = digest_response("alice", "not-the-secret", nonce);
    std::string answer = send_register("alice", authorization("alice", nonce, response));
    EXPECT_EQ(status_line(answer), "SIP/2.0 401 Authentication Required");
    EXPECT_EQ(header(answer, "Warning"), "399 pbx.test Password does not match");
    EXPECT_EQ(header(answer, "WWW-Authenticate"), "");
    ASSERT_TRUE(wait_log("reg-alice", 10));
    EXPECT_EQ(log_text().find(response), std::string::npos);
}

TEST_F(register_digest_daemon, registration_from_outside_its_trusted_networks_is_forbidden)
{
    std::string answer = send_register("bob");
    EXPECT_EQ(status_line(answer), "SIP/2.0 403 Forbidden");
    EXPECT_EQ(header(answer, "User-Agent"), std::string("orva-PBX/") + pbx_version);
    EXPECT_EQ(header(answer, "WWW-Authenticate"), "");
}

TEST_F(register_digest_daemon, register_of_an_unknown_user_is_not_found)
{
    EXPECT_EQ(status_line(send_register("carol")), "SIP/2.0 404 Not Found");
}

} // namespace register_digest_daemon_test
