// Who may reach the application through the running daemon's router, seen
// from SIP peers on loopback (OpenSSL's MD5 computes our Digest answers): an
// out-of-dialog MESSAGE is challenged with the credentials of the
// registration its source is bound to, never one its Contact names, and
// refused when the source has none; a request with a registration's Call-ID
// reaches that registration only from where it is bound; a registration that
// moves to another source is logged and mailed, its credentials masked.
#include "digest_test_util.h"
#include "router_daemon_util.h"

namespace registration_source_daemon_test {

using namespace router_daemon_util;

class registration_source_daemon : public router_daemon {
protected:
    int other = -1;
    int other_port = 0;

    void SetUp() override
    {
        router_daemon::SetUp();
        other = udp_peer(other_port);
        ASSERT_GE(other, 0);
    }
    void TearDown() override
    {
        if (other >= 0)
            close(other);
        router_daemon::TearDown();
    }

    // The request as the other peer sends it (its own port in Via and From).
    std::string from_other(std::string text) const
    {
        std::string ours = "127.0.0.1:" + std::to_string(udp_port);
        std::string theirs = "127.0.0.1:" + std::to_string(other_port);
        for (size_t at = text.find(ours); at != std::string::npos; at = text.find(ours, at + 1))
            text.replace(at, ours.size(), theirs);
        return text;
    }

    std::string send_from(int s, const std::string& text)
    {
        udp_send(s, sip_port, text);
        return answer_for(s, header(text, "Call-ID"));
    }

    static std::string nonce_of(const std::string& challenge)
    {
        std::smatch m;
        std::string value = header(challenge, "WWW-Authenticate");
        return std::regex_search(value, m, std::regex("nonce=\"([0-9a-f]{32})\"")) ? m[1].str() : "";
    }

    static std::string authorization(const std::string& method, const std::string& password,
                                     const std::string& nonce)
    {
        std::string response = oracle_digest("alice", "pbx.test", password, method, "sip:pbx.test", nonce);
        return "Authorization: Digest username=\"alice\",realm=\"pbx.test\",nonce=\"" + nonce +
               "\",uri=\"sip:pbx.test\",response=\"" + response + "\",algorithm=MD5\r\n";
    }

    // A REGISTER of alice under the Call-ID "reg-alice" from our peer.
    std::string alice_register(int cseq, const std::string& extra = "")
    {
        std::string contact = "Contact: <sip:alice@127.0.0.1:" + std::to_string(udp_port) + ">\r\n";
        std::string text = request("REGISTER", "reg-alice", cseq, "REGISTER", contact + extra);
        return text.replace(text.find("To: <sip:pbx.test>"), 18, "To: <sip:alice@pbx.test>");
    }

    // alice registers from our peer, answering the challenge.
    void register_alice()
    {
        std::string nonce = nonce_of(send_from(udp, alice_register(1)));
        ASSERT_FALSE(nonce.empty());
        std::string ok = send_from(udp, alice_register(2, authorization("REGISTER", "alice-secret", nonce)));
        ASSERT_EQ(status_line(ok), "SIP/2.0 200 Ok");
    }

    std::string message(const std::string& call_id, int cseq, const std::string& type, const std::string& extra = "")
    {
        std::string text = request("MESSAGE", call_id, cseq, "MESSAGE", "Content-Type: " + type + "\r\n" + extra);
        return text.replace(text.find("Content-Length: 0\r\n\r\n"), 21, "Content-Length: 5\r\n\r\nhello");
    }
};

TEST_F(registration_source_daemon, message_from_a_registered_source_passes_its_registrations_challenge)
{
    register_alice();
    std::string challenge = send_from(udp, message("msg-1", 1, "text/plain"));
    ASSERT_EQ(status_line(challenge), "SIP/2.0 401 Authentication Required");
    std::string nonce = nonce_of(challenge);
    ASSERT_FALSE(nonce.empty());
    std::string ok = send_from(udp, message("msg-1", 2, "text/plain", authorization("MESSAGE", "alice-secret", nonce)));
    EXPECT_EQ(status_line(ok), "SIP/2.0 200 Ok");
    ASSERT_TRUE(wait_log("test event Message Id=reg-alice", 10));
    // A wrong password delivers nothing, whatever the content.
    nonce = nonce_of(send_from(udp, message("msg-2", 1, "x-pbx-config")));
    ASSERT_FALSE(nonce.empty());
    std::string wrong = send_from(udp, message("msg-2", 2, "x-pbx-config", authorization("MESSAGE", "guess", nonce)));
    EXPECT_EQ(status_line(wrong), "SIP/2.0 401 Authentication Required");
    EXPECT_EQ(header(wrong, "Warning"), "399 pbx.test Password does not match");
    ASSERT_TRUE(wait_log("msg-2", 10));
    std::string log = log_text();
    size_t first = log.find("test event Message");
    EXPECT_EQ(log.find("test event Message", first + 1), std::string::npos);
    EXPECT_EQ(log.find("alice-secret"), std::string::npos);
}

TEST_F(registration_source_daemon, message_from_an_unbound_source_is_refused_whatever_its_contact_names)
{
    register_alice();
    std::string contact = "Contact: <sip:alice@127.0.0.1:" + std::to_string(udp_port) + ">\r\n";
    for (const char* type : {"text/plain", "x-pbx-config"}) {
        std::string answer = send_from(other, from_other(message(std::string("stray-") + type, 1, type, contact)));
        EXPECT_EQ(status_line(answer), "SIP/2.0 403 Authentication Required") << type;
        EXPECT_EQ(header(answer, "WWW-Authenticate"), "") << type;
    }
}

TEST_F(registration_source_daemon, a_registrations_call_id_reaches_it_only_from_where_it_is_bound)
{
    register_alice();
    // From where alice is bound the request goes to the registration, which
    // takes no such request yet.
    EXPECT_EQ(status_line(send_from(udp, request("OPTIONS", "reg-alice", 3, "OPTIONS"))),
              "SIP/2.0 500 Not Implemented");
    // From elsewhere the Call-ID means nothing.
    EXPECT_EQ(status_line(send_from(other, from_other(request("OPTIONS", "reg-alice", 4, "OPTIONS")))),
              "SIP/2.0 200 Ok");
}

TEST_F(registration_source_daemon, a_registration_moving_to_another_source_is_logged_and_mailed_and_moves)
{
    register_alice();
    // The refresh comes from the other peer: a source other than the
    // binding's is challenged whatever the binding's count of unchecked
    // refreshes says, and its answer moves the binding.
    std::string nonce = nonce_of(send_from(other, from_other(alice_register(3))));
    ASSERT_FALSE(nonce.empty());
    std::string response = oracle_digest("alice", "pbx.test", "alice-secret", "REGISTER", "sip:pbx.test", nonce);
    std::string moved = send_from(other, from_other(alice_register(4, authorization("REGISTER", "alice-secret", nonce))));
    ASSERT_EQ(status_line(moved), "SIP/2.0 200 Ok");
    std::string change = "has changed from udp:127.0.0.1:" + std::to_string(udp_port) + " to udp:127.0.0.1:" +
                         std::to_string(other_port);
    ASSERT_TRUE(wait_log(change, 10));
    ASSERT_TRUE(wait_log("test event AdminEmail Address change for sip:peer@127.0.0.1:" + std::to_string(other_port), 10));
    // The binding went along: only the new source speaks for it now.
    EXPECT_EQ(status_line(send_from(other, from_other(request("OPTIONS", "reg-alice", 5, "OPTIONS")))),
              "SIP/2.0 500 Not Implemented");
    EXPECT_EQ(status_line(send_from(udp, request("OPTIONS", "reg-alice", 6, "OPTIONS"))), "SIP/2.0 200 Ok");
    EXPECT_EQ(log_text().find(response), std::string::npos);
}

// A REGISTER of a known Call-ID from elsewhere moves nothing until it
// authenticates: a wrong answer leaves the binding where it was.
TEST_F(registration_source_daemon, a_registration_stays_bound_when_a_move_fails_its_check)
{
    register_alice();
    std::string nonce = nonce_of(send_from(other, from_other(alice_register(3))));
    ASSERT_FALSE(nonce.empty());
    std::string refused = send_from(other, from_other(alice_register(4, authorization("REGISTER", "wrong", nonce))));
    ASSERT_EQ(status_line(refused), "SIP/2.0 401 Authentication Required");
    EXPECT_EQ(status_line(send_from(udp, request("OPTIONS", "reg-alice", 5, "OPTIONS"))),
              "SIP/2.0 500 Not Implemented");
    EXPECT_EQ(status_line(send_from(other, from_other(request("OPTIONS", "reg-alice", 6, "OPTIONS")))),
              "SIP/2.0 200 Ok");
    EXPECT_EQ(log_text().find("has changed from"), std::string::npos);
}

} // namespace registration_source_daemon_test
