// The completion of a held PUBLISH with the publisher's credentials: 401
// without a right Authorization (realm: the Request-URI host), 200 with
// SIP-ETag and the seconds the publication runs with one; Expires 0 removes
// the publisher at the next timer run; a later PUBLISH without Expires keeps
// the running expiry; a password for an index nobody published under is
// ignored.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "sip/pending_packets.h"
#include "sip/publish.h"
#include "tests/common/log_capture.h"
#include "tests/common/ports.h"
#include "tests/common/text.h"
#include "tests/sip/digest_test_util.h"
#include "tests/sip/publish_fixture.h"
#include "tests/sip/sip_ports_util.h"
#include "tests/sip/sip_test_util.h"

namespace publish_completion_test {

const char* const publish_uri = "sip:alice@Pbx.Test";

class publish_completion : public publish_fixture {
protected:
    int cseq = 0;

    // A PUBLISH from the publisher's socket; extra header lines end in CR LF.
    sip_packet publish(const std::string& extra)
    {
        std::string p = std::to_string(publisher_port);
        cseq++;
        std::string text = std::string("PUBLISH ") + publish_uri + " SIP/2.0\r\n"
                           "Via: SIP/2.0/UDP 127.0.0.1:" + p + ";branch=z9hG4bK-pub" + std::to_string(cseq) + "\r\n"
                           "From: <sip:alice@pbx.test>;tag=p1\r\n"
                           "To: <sip:alice@Pbx.Test>\r\n"
                           "Call-ID: pub-1@publisher\r\nCSeq: " + std::to_string(cseq) + " PUBLISH\r\n"
                           "Event: presence\r\n" + extra + "Content-Length: 0\r\n\r\n";
        return from_publisher(text);
    }
    std::string answer()
    {
        std::string m = udp_receive(publisher_fd, 2000);
        EXPECT_TRUE(udp_receive(publisher_fd, 100).empty());
        return m;
    }
    // Held and completed with alice's password; the answer.
    std::string complete(const sip_packet& request, const char* password = "alice-secret")
    {
        str key = hold_publish(request);
        EXPECT_EQ(text_of(key), "alice@pbx.test");
        complete_publish(key, str("alice"), str(password));
        return answer();
    }
    // The Authorization line that answers the challenge of a 401.
    static std::string authorization(const std::string& challenge, const char* password = "alice-secret")
    {
        std::string value = head_value(challenge, "WWW-Authenticate: ");
        std::string nonce = digest_param_of(value, "nonce");
        std::string response = oracle_digest("alice", "pbx.test", password, "PUBLISH", publish_uri, nonce);
        return "Authorization: Digest username=\"alice\", realm=\"pbx.test\", nonce=\"" + nonce + "\", uri=\"" +
               publish_uri + "\", response=\"" + response + "\", algorithm=MD5\r\n";
    }
    // A 200 after the challenge answered.
    std::string accepted(const std::string& expires)
    {
        std::string challenge = complete(publish(expires));
        return complete(publish(expires + authorization(challenge)));
    }
    static void run_due_timers()
    {
        rtimestamp now = rtimestamp::now();
        while (!sip_thread_queue.entries.empty() && sip_thread_queue.entries.begin()->first.ns <= now.ns)
            sip_thread_queue.fire_next();
    }
};

TEST_F(publish_completion, without_authorization_a_challenge_whose_realm_is_the_request_uri_host)
{
    std::string challenge = complete(publish("Expires: 3600\r\n"));
    EXPECT_EQ(first_line(challenge), "SIP/2.0 401 Authentication Required");
    EXPECT_EQ(digest_param_of(head_value(challenge, "WWW-Authenticate: "), "realm"), "pbx.test");
    // The publisher stays for the answer to the challenge.
    EXPECT_EQ(publishers.count(str("alice@pbx.test")), 1u);
}

TEST_F(publish_completion, a_right_authorization_gets_200_with_the_entity_tag_and_its_expiry)
{
    std::string ok = accepted("Expires: 3600\r\n");
    EXPECT_EQ(first_line(ok), "SIP/2.0 200 Ok");
    std::string etag = head_value(ok, "SIP-ETag: ");
    EXPECT_TRUE(is_lower_hex(etag, 16)) << etag;
    EXPECT_EQ(head_value(ok, "Expires: "), "3600");
    EXPECT_EQ(text_of(publishers[str("alice@pbx.test")].etag), etag);
}

TEST_F(publish_completion, a_wrong_password_is_refused_and_the_publisher_kept)
{
    std::string challenge = complete(publish("Expires: 3600\r\n"));
    std::string refused = complete(publish("Expires: 3600\r\n" + authorization(challenge, "guess")));
    EXPECT_EQ(first_line(refused), "SIP/2.0 401 Authentication Required");
    EXPECT_EQ(head_value(refused, "Warning: "), "399 pbx.test Password does not match");
    EXPECT_EQ(publishers.count(str("alice@pbx.test")), 1u);
}

TEST_F(publish_completion, a_publish_without_expires_reports_the_remaining_seconds)
{
    accepted("Expires: 3600\r\n");
    std::string again = accepted("");
    EXPECT_EQ(first_line(again), "SIP/2.0 200 Ok");
    EXPECT_EQ(head_value(again, "Expires: "), "3600");
}

TEST_F(publish_completion, expires_0_removes_the_publisher_at_the_next_timer_run)
{
    std::string ok = accepted("Expires: 0\r\n");
    EXPECT_EQ(first_line(ok), "SIP/2.0 200 Ok");
    EXPECT_EQ(head_value(ok, "Expires: "), "0");
    ASSERT_EQ(publishers.count(str("alice@pbx.test")), 1u);
    run_due_timers();
    EXPECT_EQ(publishers.count(str("alice@pbx.test")), 0u);
    // An expiry for a key that is gone does nothing.
    remove_publisher(str("alice@pbx.test"));
    EXPECT_TRUE(publishers.empty());
}

TEST_F(publish_completion, a_password_for_an_unknown_index_is_logged_and_ignored)
{
    complete_publish(str("nobody@pbx.test"), str("nobody"), str("pw"));
    EXPECT_TRUE(publishers.empty());
    EXPECT_TRUE(udp_receive(publisher_fd, 200).empty());
    EXPECT_TRUE(log_capture_has("SendPassword for nobody@pbx.test: no PUBLISH is held under this index"));
}

} // namespace publish_completion_test
