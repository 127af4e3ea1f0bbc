// A leg's INVITE challenged by the callee: the answer goes out once, and the
// leg's later requests carry the same credentials with the next nonce count.
#include "media/call_port_credentials.h"
#include "sip/digest_answer_hooks.h"
#include "sip/transactions.h"
#include "tests/media/leg_fixture.h"
#include "tests/sip/digest_test_util.h"

namespace leg_digest_answer_test {

// Plays the callee of an outbound leg and checks the nonce count over two requests. The INVITE is
// challenged with a 407 built by hand, the transaction code repeats it with credentials, and a
// hook stores that answer with the call port. The BYE then has to continue from the stored state.
class leg_digest_answer : public leg_test {
protected:
    std::unique_ptr<leg_peer> callee = std::make_unique<leg_peer>();

    void SetUp() override
    {
        leg_test::SetUp();
        // Without this hook the digest answer would not reach the call port, and the BYE could not
        // count on from it. The pointer is global, so TearDown resets it.
        digest_answer_calls.store_for_port = call_port_store_answer_state;
    }
    void TearDown() override
    {
        digest_answer_calls.store_for_port = nullptr;
        leg_test::TearDown();
    }
};

TEST_F(leg_digest_answer, later_requests_of_the_leg_count_on_from_the_answer)
{
    outbound_leg_request r = leg_to(*callee, "auth-leg");
    r.username = str("2001");
    r.password = str("s3cret");
    int slot = call_port_start_outbound_leg(r);
    ASSERT_GE(slot, 0);
    std::string invite = callee->receive_method("INVITE");
    ASSERT_FALSE(invite.empty());

    // The callee's 407, from the address the INVITE went to.
    sip_packet sent(str_of(invite));
    // Built from the INVITE as the callee received it, so that it matches the pending transaction.
    sip_packet challenge(407, str("Proxy Authentication Required"), sent);
    challenge.to.set_tag(str("rt"));
    challenge.add_header(str("Proxy-Authenticate"),
                         str("Digest realm=\"peer.example\",nonce=\"n0nce\",qop=\"auth-int,auth\""));
    challenge.peer = ip_adr(string_to_ip(str("127.0.0.1")), callee->port);
    challenge.transport = sip_transport(sip_transport::udp);
    // True means the challenge was consumed here; the ACK and the second INVITE come out of this
    // call.
    EXPECT_TRUE(message_repetition(challenge));

    EXPECT_FALSE(callee->receive_method("ACK").empty());
    std::string again = callee->receive_method("INVITE");
    std::string first = header(again, "Proxy-Authorization");
    EXPECT_EQ(digest_param_of(first, "qop"), "auth") << again;
    EXPECT_EQ(digest_param_of(first, "nc"), "00000001") << again;

    // The answered call's next request signs with the stored answer.
    call_port& cp = call_ports[slot];
    // These four lines stand in for the callee's 200: route set, remote tag, and no INVITE left
    // open.
    call_port_store_route_set(cp, peer_response(200, "auth-leg", "rt", {}, callee->uri("3001")));
    cp.remote_party.set_tag(str("rt"));
    cp.invite_outstanding = false;
    cp.last_request = sip_packet();
    call_port_send_bye(cp);
    std::string bye = callee->receive_method("BYE");
    std::string later = header(bye, "Proxy-Authorization");
    EXPECT_EQ(digest_param_of(later, "nc"), "00000002") << bye;
    EXPECT_EQ(digest_param_of(later, "nonce"), "n0nce");
    // Computed afresh with the method BYE and the request's own uri and cnonce, so a copied INVITE
    // response would fail.
    EXPECT_EQ(digest_param_of(later, "response"),
              oracle_digest("2001", "peer.example", "s3cret", "BYE", digest_param_of(later, "uri"), "n0nce", "auth",
                            "00000002", digest_param_of(later, "cnonce")));
}

}  // namespace leg_digest_answer_test
