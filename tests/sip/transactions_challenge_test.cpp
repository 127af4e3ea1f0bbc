// A 407 to our INVITE: the INVITE is acknowledged with its own CSeq and
// branch and sent again once with credentials; a second challenge, and a
// challenge from an address the request never went to, stay final. A
// request sent on a named TCP connection is answered the same way, on it.
#include "sip/sip_connection.h"
#include "tests/sip/transactions_util.h"

class transactions_challenge : public transactions_fixture {
protected:
    const char* call = "auth-call";

    std::string first_line(const std::string& text) { return text.substr(0, text.find("\r\n")); }

    // The INVITE with credentials, as the peer received it.
    std::string send_invite()
    {
        new_dialog_cseq(str(call), str("ourtag"));
        sip_packet invite = request("INVITE", call);
        invite.auth_user = str("alice");
        invite.auth_pass = str("secret-password");
        // Routed by its explicit line: the host name is not where it went.
        invite.request_uri.set(str("sip:peer@callee.test"));
        send_packet(invite);
        return peer_receive();
    }

    sip_packet challenge_from(const pending_packet& r, const char* address)
    {
        sip_packet challenge(407, str("Proxy Authentication Required"), r.message);
        challenge.to.set_tag(str("challenger"));
        challenge.add_header(str("Proxy-Authenticate"), str("Digest realm=\"test\", nonce=\"n0nce\""));
        challenge.peer = ip_adr(string_to_ip(str(address)), peer_port);
        challenge.transport = sip_transport(sip_transport::udp);
        return challenge;
    }
};

TEST_F(transactions_challenge, invite_is_acknowledged_and_sent_again_once_with_credentials)
{
    std::string invite = send_invite();
    ASSERT_EQ(first_line(invite).substr(0, 7), "INVITE ");
    pending_packet* r = newest(call);
    ASSERT_NE(r, nullptr);
    unsigned invite_cseq = r->message.cseq;
    std::string branch = text_of(r->message.branch);
    EXPECT_EQ(head_value(invite, "Proxy-Authorization: "), "<none>");
    EXPECT_TRUE(message_repetition(*std::make_unique<sip_packet>(challenge_from(*r, "127.0.0.1"))));
    std::string ack = peer_receive();
    EXPECT_EQ(first_line(ack).substr(0, 4), "ACK ");
    EXPECT_EQ(head_value(ack, "CSeq: "), std::to_string(invite_cseq) + " ACK");
    EXPECT_NE(head_value(ack, "Via: ").find(branch), std::string::npos) << head_value(ack, "Via: ");
    EXPECT_NE(head_value(ack, "To: ").find("tag=challenger"), std::string::npos);
    std::string again = peer_receive();
    EXPECT_EQ(first_line(again).substr(0, 7), "INVITE ");
    EXPECT_EQ(head_value(again, "CSeq: "), std::to_string(invite_cseq + 1) + " INVITE");
    EXPECT_NE(head_value(again, "Proxy-Authorization: ").find("username=\"alice\""), std::string::npos);
    EXPECT_EQ(head_value(again, "Via: ").find(branch), std::string::npos);
    EXPECT_TRUE(log_capture_has("Answer challenge with username alice"));
    for (const std::string& l : log_capture_lines())
        EXPECT_EQ(l.find("secret-password"), std::string::npos) << l;

    // The challenge of the new INVITE goes on to the router.
    pending_packet* second = newest(call);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->message.cseq, invite_cseq + 1);
    EXPECT_FALSE(message_repetition(*std::make_unique<sip_packet>(challenge_from(*second, "127.0.0.1"))));
    EXPECT_TRUE(peer_silent());
}

TEST_F(transactions_challenge, challenge_from_another_address_is_not_answered)
{
    send_invite();
    pending_packet* r = newest(call);
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(message_repetition(*std::make_unique<sip_packet>(challenge_from(*r, "127.0.0.2"))));
    EXPECT_TRUE(log_capture_has("not answering challenge from 127.0.0.2:" + std::to_string(peer_port)));
    EXPECT_TRUE(peer_silent());
    // No ACK and no new request: the INVITE's record alone (finished by the
    // final answer it got).
    EXPECT_EQ(pending_packets.size() + finished_packets.size(), 1u);
}

// A BYE on the connection a call came in on keeps the connection's peer and
// transport as its destination: the peer's 407 is answered, on that connection.
TEST_F(transactions_challenge, challenge_to_a_request_on_a_named_tcp_connection_is_answered_on_it)
{
    tcp_listener listener;
    TCP client, accepted;
    ASSERT_TRUE(loopback_tcp_pair(free_sip_port(), listener, client, accepted));
    str name = ip_port_to_string(accepted.get_peer());
    sip_connection& connection =
        sip_connections.try_emplace(name, accepted, sip_transport(sip_transport::tcp)).first->second;
    connection.name = name;

    auto read_client = [&client]() {
        std::string in;
        char buffer[4096];
        for (int i = 0; i < 30 && in.find("\r\n\r\n") == std::string::npos; i++) {
            pollfd p = {client.descriptor(), POLLIN, 0};
            if (poll(&p, 1, 100) == 1) {
                ssize_t n = recv(client.descriptor(), buffer, sizeof buffer, 0);
                if (n > 0)
                    in.append(buffer, (size_t)n);
            }
        }
        return in;
    };

    new_dialog_cseq(str(call), str("ourtag"));
    sip_packet bye = request("BYE", call);
    bye.destinations.clear();
    bye.socket = name;
    bye.auth_user = str("alice");
    bye.auth_pass = str("secret-password");
    send_packet(bye);
    std::string first = read_client();
    ASSERT_EQ(first_line(first).substr(0, 4), "BYE ") << first;
    EXPECT_EQ(head_value(first, "Proxy-Authorization: "), "<none>");
    pending_packet* r = newest(call);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->destination, accepted.get_peer());
    EXPECT_TRUE(r->transport.is_stream());

    sip_packet challenge = challenge_from(*r, "127.0.0.1");
    challenge.peer = accepted.get_peer();
    challenge.transport = sip_transport(sip_transport::tcp);
    challenge.socket = name;
    EXPECT_TRUE(message_repetition(challenge));
    std::string again = read_client();
    EXPECT_EQ(first_line(again).substr(0, 4), "BYE ") << again;
    EXPECT_NE(head_value(again, "Proxy-Authorization: ").find("username=\"alice\""), std::string::npos) << again;
    EXPECT_FALSE(log_capture_has("not answering challenge"));
    sip_connections.clear();
}
