// SendPassword through the bus dispatcher completes the PUBLISH held under its
// Index: a challenge without an Authorization, 200 with SIP-ETag once the
// answer matches the password given, and for an Index nobody published under
// nothing on the wire and a log line; the password never reaches the log.
#include <gtest/gtest.h>

#include <string>

#include "corebus/bus_envelope.h"
#include "corebus/command_dispatch.h"
#include "tests/sip/digest_test_util.h"
#include "tests/sip/publish_fixture.h"
#include "tests/sip/sip_test_util.h"

namespace send_password_command_test {

const char* const password = "Pub-4e91a7";

class send_password_command : public publish_fixture {
protected:
    int cseq = 0;

    void SetUp() override
    {
        publish_fixture::SetUp();
        // Every category: the password must not show up in any of them.
        for (int c = 0; c < 15; c++)
            set_log_category(c, true);
    }
    // A PUBLISH of bob from the publisher's socket, held for its credentials.
    void hold(const std::string& extra)
    {
        std::string p = std::to_string(publisher_port);
        cseq++;
        std::string text = "PUBLISH sip:bob@pbx.test SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:" + p +
                           ";branch=z9hG4bK-sp" + std::to_string(cseq) + "\r\nFrom: <sip:bob@pbx.test>;tag=b1\r\n"
                           "To: <sip:bob@pbx.test>\r\nCall-ID: sp-1@publisher\r\nCSeq: " + std::to_string(cseq) +
                           " PUBLISH\r\nEvent: presence\r\nExpires: 600\r\n" + extra + "Content-Length: 0\r\n\r\n";
        EXPECT_EQ(text_of(hold_publish(from_publisher(text))), "bob@pbx.test");
    }
    static void send_password(const std::string& index)
    {
        dispatch_sns_command(bus_command_envelope(str_of("<sns:SendPassword><Index>" + index + "</Index><Username>bob"
                                                         "</Username><Password>" + password +
                                                         "</Password></sns:SendPassword>")));
    }
};

TEST_F(send_password_command, completes_the_held_publish_after_its_challenge)
{
    hold("");
    send_password("bob@pbx.test");
    std::string challenge = udp_receive(publisher_fd, 2000);
    ASSERT_EQ(first_line(challenge), "SIP/2.0 401 Authentication Required") << challenge;
    std::string nonce = digest_param_of(head_value(challenge, "WWW-Authenticate: "), "nonce");
    std::string response = oracle_digest("bob", "pbx.test", password, "PUBLISH", "sip:bob@pbx.test", nonce);
    hold("Authorization: Digest username=\"bob\", realm=\"pbx.test\", nonce=\"" + nonce +
         "\", uri=\"sip:bob@pbx.test\", response=\"" + response + "\", algorithm=MD5\r\n");
    send_password("bob@pbx.test");
    std::string ok = udp_receive(publisher_fd, 2000);
    EXPECT_EQ(first_line(ok), "SIP/2.0 200 Ok") << ok;
    EXPECT_TRUE(is_lower_hex(head_value(ok, "SIP-ETag: "), 16)) << ok;
    for (const std::string& l : log_capture_lines())
        EXPECT_EQ(l.find(password), std::string::npos) << l;
}

TEST_F(send_password_command, an_index_without_a_held_publish_sends_nothing_and_logs)
{
    hold("");
    send_password("carol@pbx.test");
    EXPECT_EQ(udp_receive(publisher_fd, 300), "");
    EXPECT_TRUE(log_capture_has("SendPassword for carol@pbx.test: no PUBLISH is held under this index"));
    // bob's PUBLISH still waits for its own credentials.
    EXPECT_EQ(publishers.count(str("bob@pbx.test")), 1u);
}

}  // namespace send_password_command_test
