// The Digest check of a leg's requests: which methods the port's policy
// challenges, the trusted networks, and an answer that verifies; the answers
// the check sends are caught in place of the wire.
#include <gtest/gtest.h>

#include "media/call_port_credentials.h"
#include "net/ip_families.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/pending_packets.h"
#include "sip/sip_header_lines.h"
#include "sip/transactions.h"
#include "tests/common/text.h"
#include "tests/sip/digest_test_util.h"

namespace call_port_credentials_test {

// Replies the check tried to send, oldest first. It lives outside the fixture because catch_send
// is a free function, and it outlasts each test, so it is cleared before every count.
std::vector<sip_packet> sent;

// Keeps the message and reports success, so the check carries on as after a real send while
// nothing leaves the process.
bool catch_send(int, pending_packet& record, const str&)
{
    sent.push_back(record.message);
    return true;
}

class port_credentials : public ::testing::Test {
protected:
    call_port port;

    void SetUp() override
    {
        system_ipv4 = true;
        sent.clear();
        sip_wire_test_seam.send = catch_send;
        // The trunk test changes this setting, so it is put back to refusing before each test.
        set_setting_raw(setting_allow_empty_passwords, "false");
        port.auth_realm = str("pbx.test");
        port.auth_user = str("alice");
        port.auth_pass = str("secret");
    }
    // Without this, catch_send would stay installed for whatever test runs next in the same
    // process.
    void TearDown() override { sip_wire_test_seam.send = nullptr; }
};

// One row: the four flags go onto the port, and checked is both the expected return value and
// whether exactly one 401 is sent.
struct method_case {
    const char* method;
    bool challenge_cancel, challenge_bye, challenge_other, invite_done;
    bool checked;
};

TEST_F(port_credentials, the_policy_decides_which_requests_are_challenged)
{
    // CANCEL and BYE follow their own flags. INVITE and INFO are challenged with every flag off
    // while invite_done is false; once it is true, INVITE depends on challenge_other. ACK passes
    // even with all three flags set, since SIP allows no response to an ACK.
    const method_case cases[] = {
        {"INVITE", false, false, false, false, true},
        {"INVITE", false, false, false, true, false},  // a re-INVITE, other requests not asked for
        {"INVITE", false, false, true, true, true},
        {"ACK", true, true, true, false, false},
        {"CANCEL", false, false, false, false, false},
        {"CANCEL", true, false, false, false, true},
        {"BYE", false, false, false, false, false},
        {"BYE", false, true, false, false, true},
        {"INFO", false, false, false, false, true},
    };
    // The rows share one port, so all four flags are written each round; one left out would carry
    // over from the row before.
    for (const method_case& c : cases) {
        sent.clear();
        port.challenge_cancel = c.challenge_cancel;
        port.challenge_bye = c.challenge_bye;
        port.challenge_other = c.challenge_other;
        port.invite_done = c.invite_done;
        sip_packet request = digest_request(c.method, "sip:bob@pbx.test");
        EXPECT_EQ(check_request_credentials(port, request), c.checked) << c.method;
        // Fatal on a mismatch, because sent[0] is read next and must exist.
        ASSERT_EQ(sent.size(), c.checked ? 1u : 0u) << c.method;
        if (c.checked) {
            EXPECT_EQ(sent[0].code, 401) << c.method;
        }
    }
    // The flags match the first row, where an INVITE was challenged, so only the authenticated
    // mark can make this one pass.
    sip_packet authenticated = digest_request("INVITE", "sip:bob@pbx.test");
    authenticated.authenticated = true;
    port.invite_done = false;
    EXPECT_FALSE(check_request_credentials(port, authenticated));
}

TEST_F(port_credentials, an_answer_to_our_challenge_passes_once)
{
    sip_packet request = digest_request("INVITE", "sip:bob@pbx.test");
    ASSERT_TRUE(check_request_credentials(port, request));
    ASSERT_EQ(sent.size(), 1u);
    std::string challenge = text_of(sent[0].get_header(str("WWW-Authenticate"), str()));
    std::string nonce = digest_param_of(challenge, "nonce");
    // The port remembers the nonce it issued, which is what lets it recognise the answer below.
    ASSERT_EQ(port.issued_nonces.count(str_of(nonce)), 1u);

    // User, realm and password must equal those from SetUp, and method and URI those of the
    // request, or the response would not verify.
    std::string answer = "Digest username=\"alice\",realm=\"pbx.test\",nonce=\"" + nonce +
                         "\",uri=\"sip:bob@pbx.test\",response=\"" +
                         oracle_digest("alice", "pbx.test", "secret", "INVITE", "sip:bob@pbx.test", nonce) + "\"";
    request.add_header(str("Authorization"), str_of(answer));
    sent.clear();
    EXPECT_FALSE(check_request_credentials(port, request));
    EXPECT_TRUE(sent.empty());
    // The nonce is used up: the same answer again gets a new challenge.
    EXPECT_TRUE(check_request_credentials(port, request));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 401);
}

TEST_F(port_credentials, a_source_outside_the_trusted_networks_is_forbidden)
{
    port.trusted = str("10.0.0.0/8");
    EXPECT_TRUE(check_request_credentials(port, digest_request("INVITE", "sip:bob@pbx.test", "192.0.2.10")));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 403);
}

TEST_F(port_credentials, a_trunks_call_without_a_password_passes_unchallenged)
{
    // The return value and the reply count are separate columns because the third row is stopped
    // with no reply at all.
    struct trunk_case {
        const char* why;
        const char* trunk_name;
        const char* password;
        bool allow_empty;
        bool stopped;
        size_t answers;
    } cases[] = {
        {"the policy kept the trunk and gave no password", "3", "", false, false, 0},
        {"the loopback trunk likewise", "lo", "", false, false, 0},
        {"no trunk: an account without a password, which the setting refuses", "", "", false, true, 0},
        {"no trunk: the setting lets an empty password pass", "", "", true, false, 0},
        {"a trunk and a password: challenged as ever", "3", "secret", false, true, 1},
    };
    for (const trunk_case& c : cases) {
        sent.clear();
        set_setting_raw(setting_allow_empty_passwords, c.allow_empty ? "true" : "false");
        port.trunk_name = str(c.trunk_name);
        port.auth_pass = str(c.password);
        port.invite_done = false;
        EXPECT_EQ(check_request_credentials(port, digest_request("INVITE", "sip:+4930555201@pbx.test")), c.stopped)
            << c.why;
        EXPECT_EQ(sent.size(), c.answers) << c.why;
    }
}

}  // namespace call_port_credentials_test
