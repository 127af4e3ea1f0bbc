// The client side of Digest: answers to 401 and 407, the nonce count of later
// requests, and challenges from hosts the credentials do not belong to.
// Responses are checked against OpenSSL's MD5.
#include <gtest/gtest.h>

#include <string>

#include "sip/digest_answer.h"
#include "sip/digest_check.h"
#include "tests/common/text.h"
#include "tests/common/log_capture.h"
#include "tests/sip/digest_test_util.h"

namespace {

// A response to request as it comes back from peer_text.
sip_packet challenge_response(const sip_packet& request, int code, const std::string& header,
                              const std::string& value, const std::string& peer_text)
{
    // Building the response from the request ties the two together as a real answer would be; the
    // code then decides only the reason phrase, while the caller names the challenge header
    // itself.
    sip_packet r(code, str(code == 407 ? "Proxy Authentication Required" : "Unauthorized"), request);
    r.add_header(str_of(header), str_of(value));
    // No socket is involved, so the source is set by hand. It matters because a challenge may be
    // accepted for the address it came from, and the port 5060 shows up in the refusal log line.
    r.peer = ip_adr(string_to_ip(str_of(peer_text)), 5060);
    return r;
}

digest_client_credentials trunk_credentials()
{
    // The targets hold two host names and one address, so a test can match by Request-URI, by
    // route or by the source of the challenge.
    digest_client_credentials c;
    c.username = "trunk-user";
    c.password = "trunk-pw";
    c.targets = {"sip.provider.example", "proxy.provider.example", "198.51.100.7"};
    return c;
}

// The answer must be right for the cnonce and nc it carries.
void expect_answer_verifies(const std::string& value, const std::string& method, const std::string& uri,
                            const std::string& password)
{
    // Nonce, count and cnonce are read from the answer because the cnonce differs each time.
    // Method, URI and password come from the caller, so an answer computed over the wrong ones
    // fails. Without qop the parameters qop, nc and cnonce are empty, and the oracle gets them
    // that way.
    std::string expected = oracle_digest(digest_param_of(value, "username"), digest_param_of(value, "realm"),
                                         password, method, uri, digest_param_of(value, "nonce"),
                                         digest_param_of(value, "qop"), digest_param_of(value, "nc"),
                                         digest_param_of(value, "cnonce"));
    EXPECT_EQ(digest_param_of(value, "response"), expected) << value;
}

TEST(digest_answer, proxy_challenge_with_auth_int_and_auth_is_answered_with_auth_and_counts_on)
{
    sip_packet invite = digest_request("INVITE", "sip:123@sip.provider.example");
    // auth-int is offered first, so taking the first qop in the list would fail; the answer has to
    // pick auth.
    sip_packet r = challenge_response(invite, 407, "Proxy-Authenticate",
                                      "Digest realm=\"provider\", nonce=\"n-42\", qop=\"auth-int,auth\", "
                                      "opaque=\"op1\", algorithm=MD5",
                                      "198.51.100.7");
    digest_answer_state state;
    ASSERT_TRUE(add_authorization(invite, r, trunk_credentials(), state));
    // A 407 is answered in Proxy-Authorization only.
    EXPECT_TRUE(invite.get_header(str("Authorization"), str::null).empty());
    std::string first = text_of(invite.get_header(str("Proxy-Authorization"), str::null));
    // qop and nc stand without quotes, and the first use of a nonce counts as 1, padded to eight
    // digits.
    EXPECT_NE(first.find(",qop=auth,nc=00000001,cnonce=\""), std::string::npos) << first;
    EXPECT_TRUE(is_lower_hex(digest_param_of(first, "cnonce"), 8)) << first;
    EXPECT_EQ(digest_param_of(first, "opaque"), "op1");
    // The last 14 characters are exactly ",algorithm=MD5", so the algorithm closes the header.
    EXPECT_EQ(first.substr(first.size() - 14), ",algorithm=MD5");
    EXPECT_EQ(digest_param_of(first, "uri"), "sip:123@sip.provider.example");
    expect_answer_verifies(first, "INVITE", "sip:123@sip.provider.example", "trunk-pw");
    EXPECT_EQ(text_of(state.header_name), "Proxy-Authorization");

    // The state filled by add_authorization() is enough for a later request with another method
    // and URI: same nonce, next count, new cnonce.
    std::string second = text_of(make_answer_authorization(state, str("BYE"), str("sip:123@198.51.100.7")));
    EXPECT_EQ(digest_param_of(second, "nc"), "00000002");
    EXPECT_EQ(digest_param_of(second, "nonce"), "n-42");
    EXPECT_NE(digest_param_of(second, "cnonce"), digest_param_of(first, "cnonce"));
    expect_answer_verifies(second, "BYE", "sip:123@198.51.100.7", "trunk-pw");

    // Two answers are already made, so the loop makes the third to the tenth. The tenth shows the
    // base of the count: decimal gives 00000010, hexadecimal would give 0000000a.
    for (int i = 3; i <= 10; i++)
        second = text_of(make_answer_authorization(state, str("BYE"), str("sip:123@198.51.100.7")));
    EXPECT_EQ(digest_param_of(second, "nc"), "00000010") << "the count is decimal";
}

TEST(digest_answer, challenge_without_qop_is_answered_without_it_and_later_requests_carry_nothing)
{
    sip_packet reg = digest_request("REGISTER", "sip:sip.provider.example");
    // This challenge offers no qop, so the response is the older form over the nonce alone,
    // without count or cnonce.
    sip_packet r = challenge_response(reg, 401, "WWW-Authenticate",
                                      "Digest realm=\"provider\",nonce=\"abc\",algorithm=MD5", "203.0.113.50");
    digest_answer_state state;
    ASSERT_TRUE(add_authorization(reg, r, trunk_credentials(), state));
    std::string value = text_of(reg.get_header(str("Authorization"), str::null));
    EXPECT_EQ(value.find("qop"), std::string::npos) << value;
    EXPECT_EQ(value.find("cnonce"), std::string::npos) << value;
    expect_answer_verifies(value, "REGISTER", "sip:sip.provider.example", "trunk-pw");
    // With no count to carry on, the state yields an empty value and later requests go out without
    // credentials.
    EXPECT_TRUE(make_answer_authorization(state, str("REGISTER"), str("sip:sip.provider.example")).empty());
}

// Where the request went and where the challenge came from decide.
TEST(digest_answer, challenge_from_another_host_is_not_answered)
{
    // Each row sets where the request goes (its Request-URI, or a Route when given) and where the
    // challenge comes from. In the last row the Request-URI names the provider but the Route leads
    // elsewhere, so the Route outweighs it. In the third row the Route alone makes an unknown
    // Request-URI acceptable.
    struct row {
        const char* why;
        std::string request_uri, route, peer;
        bool answered;
    } rows[] = {
        {"the registrar itself", "sip:sip.provider.example", "", "203.0.113.50", true},
        {"host names ignore case", "sip:SIP.Provider.Example", "", "203.0.113.50", true},
        {"through the outbound proxy", "sip:123@elsewhere.example", "<sip:proxy.provider.example;lr>",
         "203.0.113.51", true},
        {"from a known address of the trunk", "sip:123@elsewhere.example", "", "198.51.100.7", true},
        {"another host", "sip:123@elsewhere.example", "", "203.0.113.9", false},
        {"a route through another proxy", "sip:123@sip.provider.example", "<sip:proxy.evil.example;lr>",
         "203.0.113.10", false},
    };
    for (const row& r : rows) {
        log_capture_start();
        sip_packet invite = digest_request("INVITE", r.request_uri);
        // An empty route leaves the list empty, so the Request-URI counts as the place the request
        // went to.
        if (!r.route.empty())
            split_name_addr_list(invite.routes, str_of(r.route));
        sip_packet challenge =
            challenge_response(invite, 401, "WWW-Authenticate", "Digest realm=\"x\",nonce=\"n1\"", r.peer);
        digest_answer_state state;
        EXPECT_EQ(add_authorization(invite, challenge, trunk_credentials(), state), r.answered) << r.why;
        EXPECT_EQ(invite.get_header(str("Authorization"), str::null).empty(), !r.answered) << r.why;
        // The refusal is logged with address and port, and that line must be absent when the
        // challenge is answered.
        EXPECT_EQ(log_capture_has("not answering challenge from " + r.peer + ":5060"), !r.answered) << r.why;
    }
}

TEST(digest_answer, our_answer_passes_our_own_check)
{
    // The server side keeps the nonces it gives, so one credentials object has to serve both the
    // challenge and the check of the answer.
    digest_credentials server;
    server.realm = "example.com";
    server.username = "alice";
    server.password = "pw";
    sip_packet reg = digest_request("REGISTER", "sip:example.com");
    sip_packet challenge;
    ASSERT_TRUE(challenge_request(reg, server, challenge));
    challenge.peer = ip_adr(string_to_ip("192.0.2.1"), 5060);

    digest_client_credentials client;
    client.username = "alice";
    client.password = "pw";
    client.targets = {"example.com"};
    digest_answer_state state;
    ASSERT_TRUE(add_authorization(reg, challenge, client, state));
    sip_packet none;
    // The same request now carries its Authorization, still from the same peer, so the nonce fits
    // its address; false means that it passes.
    EXPECT_FALSE(challenge_request(reg, server, none));
}

TEST(digest_answer, no_digest_challenge_leaves_the_request_alone)
{
    // Basic would send the password readable, and the request must stay without any credentials,
    // under either header name.
    sip_packet reg = digest_request("REGISTER", "sip:sip.provider.example");
    sip_packet r = challenge_response(reg, 401, "WWW-Authenticate", "Basic realm=\"x\"", "203.0.113.50");
    digest_answer_state state;
    EXPECT_FALSE(add_authorization(reg, r, trunk_credentials(), state));
    EXPECT_TRUE(reg.get_header(str("Authorization"), str::null).empty());
    EXPECT_TRUE(reg.get_header(str("Proxy-Authorization"), str::null).empty());
}

} // namespace

namespace {

// Our quoting keeps a control byte behind a backslash, so such a challenge
// would put it into our own header.
TEST(digest_answer, challenge_with_a_control_byte_is_not_answered)
{
    // The three rows put the byte into realm, nonce and opaque in turn. The first literal is split
    // because "\x01b" would be read as one longer hex escape, and the zero byte is appended as a
    // character because a C string would end at it.
    const std::string rows[] = {
        std::string("Digest realm=\"a\x01" "b\",nonce=\"n1\""),
        std::string("Digest realm=\"ab\",nonce=\"n") + '\0' + "1\"",
        std::string("Digest realm=\"ab\",nonce=\"n1\",opaque=\"o\x7f\""),
    };
    for (const std::string& value : rows) {
        digest_answer_state state;
        // The header is answered directly, without the host check of add_authorization(), so an
        // empty result can only come from the challenge text.
        str answer = answer_challenge_header(str("Authorization"), {str_of(value)}, str("d.example"), str("INVITE"),
                                             str("sip:1@d.example"), str("u"), str("p"), state);
        EXPECT_TRUE(answer.empty()) << text_of(answer);
    }
}

} // namespace
