// The request router of the running daemon, seen from a SIP peer on loopback:
// the answers to requests outside any dialog, the admission limits of new
// calls (rate and CPU load), loop detection, and who may reach the
// application with a MESSAGE or a registration's Call-ID.
#include <map>

#include "digest_test_util.h"
#include "router_daemon_util.h"

namespace request_router_daemon_test {

using namespace router_daemon_util;

// Ends in CRLF so that it can be passed as, or appended to, the extra headers of request(). The
// INVITE row without a Contact below gets 400 Bad Request, so an INVITE that is to reach the
// admission limits has to carry this line.
const char* const contact_line = "Contact: <sip:peer@127.0.0.1>\r\n";

class request_router_daemon : public router_daemon {
protected:
    // Sends n new INVITEs at once and counts the first answer of each by status.
    std::map<std::string, int> flood(int n)
    {
        // The whole batch goes out before the first read, so that the INVITEs arrive close
        // together and the rate limit can take effect. A Call-ID per INVITE (flood-0, flood-1 and
        // so on) makes each a new call and lets its answer be told apart.
        for (int i = 0; i < n; i++)
            udp_send(udp, sip_port, request("INVITE", "flood-" + std::to_string(i), 1, "INVITE", contact_line));
        std::map<std::string, std::string> first;
        // Repeated answers use up reads too, hence room for ten datagrams per INVITE: 200 reads
        // for n = 20. The loop ends early once every Call-ID has an answer, or when a read times
        // out.
        for (int k = 0; k < 10 * n && (int)first.size() < n; k++) {
            std::string in = udp_receive(udp);
            if (in.empty())
                break;
            // emplace leaves an existing entry alone, so a later answer with the same Call-ID does
            // not replace the first status.
            first.emplace(header(in, "Call-ID"), status_line(in));
        }
        // An INVITE that got no answer is missing here, so the counts can add up to less than n. A
        // caller that needs them complete has to check the sum.
        std::map<std::string, int> count;
        for (const auto& [call_id, status] : first)
            count[status]++;
        return count;
    }
};

TEST_F(request_router_daemon, requests_outside_a_dialog_get_their_answers)
{
    // One request and its expected answer. extra holds complete header lines with their CRLF, and
    // to_tagged makes the request look as if it belonged to a dialog the daemon does not have.
    struct out_of_dialog_case {
        const char* method;
        std::string extra;
        bool to_tagged;
        const char* status;         // "" when nothing may be answered
        const char* header_name;    // checked when not empty
        const char* header_value;
    } cases[] = {
        {"OPTIONS", "", false, "SIP/2.0 200 Ok", "Allow", "INVITE, ACK, CANCEL, BYE, REFER, PRACK, INFO, UPDATE"},
        {"BYE", "", true, "SIP/2.0 481 Call/Transaction Does Not Exist", "", ""},
        {"CANCEL", "", false, "SIP/2.0 481 Call/Transaction Does Not Exist", "", ""},
        {"NOTIFY", "Event: dialog\r\n", true, "SIP/2.0 404 Not Available", "", ""},
        {"INFO", "", true, "SIP/2.0 501 Not Supported", "", ""},
        {"UPDATE", "", true, "SIP/2.0 501 Not Supported", "", ""},
        {"PRACK", "", true, "SIP/2.0 501 Not Supported", "", ""},
        {"REFER", "", true, "SIP/2.0 501 Not Supported", "", ""},
        {"PUBLISH", "Event: presence\r\n", false, "SIP/2.0 501 Not Supported", "", ""},
        {"FROBNICATE", "", false, "SIP/2.0 501 Not Supported", "", ""},
        {"ACK", "", true, "", "", ""},
        {"INVITE", "", false, "SIP/2.0 400 Bad Request", "", ""},
        {"REGISTER", "Contact: <sip:a@127.0.0.1>, <sip:b@127.0.0.1>\r\n", false, "SIP/2.0 500 Expecting One Contact",
         "", ""},
        {"REGISTER", "Contact: <tel:+15551234>\r\n", false, "SIP/2.0 500 Expecting One Contact", "", ""},
        {"REGISTER", "Contact: *\r\nExpires: 0\r\n", false, "SIP/2.0 200 Ok", "", ""},
        {"SUBSCRIBE", "Event: dialog\r\n" + std::string(contact_line), true, "SIP/2.0 410 Gone", "Retry-After", "60"},
        {"MESSAGE", "Content-Type: x-pbx-config\r\n", false, "SIP/2.0 403 Authentication Required", "", ""},
        {"MESSAGE", "Content-Type: text/plain\r\n", false, "SIP/2.0 403 Authentication Required", "", ""},
    };
    int i = 0;
    for (const out_of_dialog_case& c : cases) {
        std::string call_id = "ood-" + std::to_string(i++);
        std::string label = std::string(c.method) + " " + call_id;
        std::string text = request(c.method, call_id, 1, c.method, c.extra);
        // 18 is the length of "To: <sip:pbx.test>", the To line that request() writes. If that
        // line changes, the count must change with it.
        if (c.to_tagged)
            text.replace(text.find("To: <sip:pbx.test>"), 18, "To: <sip:pbx.test>;tag=gone");
        udp_send(udp, sip_port, text);
        // A probe after each request: what came before its answer belongs to the case.
        std::string probe = "probe-" + call_id;
        udp_send(udp, sip_port, request("OPTIONS", probe, 1, "OPTIONS"));
        std::string answer;
        // Late repeats of answers to earlier cases may come in between, so up to 100 datagrams are
        // read. A timeout here means that not even the probe was answered, which fails the test
        // instead of passing as silence.
        for (int n = 0; n < 100; n++) {
            std::string in = udp_receive(udp);
            ASSERT_FALSE(in.empty()) << label;
            if (header(in, "Call-ID") == call_id && answer.empty())
                answer = in;
            if (header(in, "Call-ID") == probe)
                break;
        }
        // For ACK nothing but the probe's answer is expected: answer stays empty, its status line
        // is "", and that equals the row's empty status.
        EXPECT_EQ(status_line(answer), c.status) << label << "\n" << answer;
        if (*c.header_name) {
            EXPECT_EQ(header(answer, c.header_name), c.header_value) << label;
        }
    }
    // A request without Via is not answered either.
    std::string no_via = request("OPTIONS", "no-via", 1, "OPTIONS");
    // The erased length runs from the V of "Via: " through the line's CRLF, the + 2. Leaving the
    // CRLF behind would put an empty line there and end the headers early.
    no_via.erase(no_via.find("Via: "), no_via.find("\r\n", no_via.find("Via: ")) + 2 - no_via.find("Via: "));
    udp_send(udp, sip_port, no_via);
    EXPECT_EQ(header(exchange(request("OPTIONS", "after-no-via", 1, "OPTIONS")), "Call-ID"), "after-no-via");
    EXPECT_TRUE(wait_log("no-via", 10)) << log_text();
}

// The expected tag is the first ten hex digits of the MD5 over the request URI, a space and the
// Call-ID, for example over "sip:pbx.test tag-me". The second request has another CSeq and
// therefore another Via branch, which must not alter the tag; another Call-ID must.
TEST_F(request_router_daemon, options_gets_the_same_ten_digit_to_tag_for_the_same_uri_and_call_id)
{
    std::string first = exchange(request("OPTIONS", "tag-me", 1, "OPTIONS"));
    std::string again = exchange(request("OPTIONS", "tag-me", 2, "OPTIONS"));
    EXPECT_EQ(to_tag(first), oracle_md5_hex("sip:pbx.test tag-me").substr(0, 10)) << first;
    EXPECT_EQ(to_tag(again), to_tag(first));
    EXPECT_EQ(to_tag(exchange(request("OPTIONS", "tag-other", 1, "OPTIONS"))),
              oracle_md5_hex("sip:pbx.test tag-other").substr(0, 10));
}

class invite_rate_daemon : public request_router_daemon {
public:
    // Set in the constructor because SetUp writes the settings and starts the daemon; a value
    // assigned in the test body would come too late.
    invite_rate_daemon() { more_settings = "<max_udp_invite>10</max_udp_invite>"; }
};

class invite_rate_off_daemon : public request_router_daemon {
public:
    invite_rate_off_daemon() { more_settings = "<max_udp_invite>0</max_udp_invite>"; }
};

class profile_daemon : public request_router_daemon {
protected:
    // The answer to a tagged SUBSCRIBE for the event, "" when none came
    // before the answer to an OPTIONS sent after it.
    std::string subscribe_answer(const std::string& call_id, const std::string& event)
    {
        std::string text = request("SUBSCRIBE", call_id, 1, "SUBSCRIBE", "Event: " + event + "\r\n" + contact_line);
        text.replace(text.find("To: <sip:pbx.test>"), 18, "To: <sip:pbx.test>;tag=gone");
        udp_send(udp, sip_port, text);
        udp_send(udp, sip_port, request("OPTIONS", "probe-" + call_id, 1, "OPTIONS"));
        std::string answer;
        // The probe's answer ends the wait, so a SUBSCRIBE that gets no answer costs no receive
        // timeout. If several answers to it come before that, the last one is returned.
        for (int n = 0; n < 10; n++) {
            std::string in = udp_receive(udp);
            if (in.empty() || header(in, "Call-ID") == "probe-" + call_id)
                break;
            if (header(in, "Call-ID") == call_id)
                answer = in;
        }
        return answer;
    }
};

class profile_multicast_daemon : public profile_daemon {
public:
    profile_multicast_daemon() { more_settings = "<sip_mcast_net>true</sip_mcast_net>"; }
};

// The first event is written in mixed case and with a space before its semicolon, and must still
// be recognized as ua-profile. The 404 and the log line together show which handler took it.
TEST_F(profile_multicast_daemon, a_profile_subscription_goes_to_the_phone_profiles)
{
    // The profile handler answers: no definition matches the vendor (one
    // without a vendor would match the first built-in definition).
    EXPECT_EQ(status_line(subscribe_answer("prof-1", "UA-Profile ; profile-type=device; vendor=nosuchvendor")),
              "SIP/2.0 404 Unsupported User-Agent");
    EXPECT_TRUE(wait_log("ua-profile: no definition for vendor", 10)) << log_text();
    // Other events take the registration path.
    EXPECT_EQ(status_line(subscribe_answer("prof-2", "dialog")), "SIP/2.0 410 Gone");
}

// The counterpart of the multicast test: with the setting left out, the same event gets the 410
// that a dialog subscription gets, and the profile handler logs nothing.
TEST_F(profile_daemon, without_profile_multicast_a_profile_subscription_is_a_subscription)
{
    EXPECT_EQ(status_line(subscribe_answer("prof-3", "ua-profile")), "SIP/2.0 410 Gone");
    EXPECT_EQ(log_text().find("ua-profile: no definition"), std::string::npos);
}

// An INVITE that passes the limit ends in 501 Not Supported in this daemon, so the two reason
// phrases tell admitted from refused. With a limit of 10 the eleventh still passes, and more than
// 11 may pass if the 20 spread over more than one second; hence lower bounds and an exact sum.
TEST_F(invite_rate_daemon, new_invites_beyond_the_rate_are_refused_temporarily_unavailable)
{
    std::map<std::string, int> count = flood(20);
    // However slowly the daemon reads, the first 11 of a second get through.
    EXPECT_GE(count["SIP/2.0 501 Not Supported"], 11);
    EXPECT_GE(count["SIP/2.0 501 Temporarily Unavailable"], 1);
    EXPECT_EQ(count["SIP/2.0 501 Not Supported"] + count["SIP/2.0 501 Temporarily Unavailable"], 20);
    EXPECT_TRUE(wait_log("DoS protection: Not accepting more calls", 10));
}

// Zero switches the limit off rather than refusing every call: all 20 get past it, and the log has
// no word of the protection.
TEST_F(invite_rate_off_daemon, a_rate_of_zero_refuses_nothing)
{
    std::map<std::string, int> count = flood(20);
    EXPECT_EQ(count["SIP/2.0 501 Not Supported"], 20);
    EXPECT_EQ(log_text().find("DoS protection"), std::string::npos);
}

// The limit itself is still accepted: 50 passes and 51 is refused. The last row, 0, shows that
// calls are taken again as soon as the load has dropped.
TEST_F(request_router_daemon, a_load_above_the_performance_limit_refuses_the_call_and_mails)
{
    struct load_case {
        const char* load;
        const char* status;
    } cases[] = {
        {"50", "SIP/2.0 501 Not Supported"},
        {"51", "SIP/2.0 501 Temporarily Unavailable"},
        {"0", "SIP/2.0 501 Not Supported"},
    };
    int i = 0;
    for (const load_case& c : cases) {
        // The load is written before the INVITE is sent, so that the daemon finds the new value
        // when it decides on this call.
        write_text_file(dir + "/test-cpu-load", c.load);
        std::string call_id = "load-" + std::to_string(i++);
        EXPECT_EQ(status_line(exchange(request("INVITE", call_id, 1, "INVITE", contact_line))), c.status) << c.load;
    }
    ASSERT_TRUE(wait_log("test event AdminEmail CPU Limit", 10));
    std::string log = log_text();
    size_t first = log.find("test event AdminEmail CPU Limit");
    // The search resumes one character past the first hit and must find no second: the one refused
    // call sends one mail. wait_log has already made sure that there is a first hit.
    EXPECT_EQ(log.find("test event AdminEmail CPU Limit", first + 1), std::string::npos) << log;
    EXPECT_NE(log.find("CPU limit exceeded, rejecting incoming call"), std::string::npos);
}

} // namespace request_router_daemon_test
