// A finished request's record keeps its body and header lines only while the
// request could still go out again: with destination lines left, or with
// credentials for a challenge. Otherwise they go at the final response, and
// the record still matches, consumes and ends as before.
#include "tests/sip/transactions_util.h"

class transactions_finished_body : public transactions_fixture {
protected:
    const char* call = "body-call";
    const std::string body = "<dialog-info version=\"7\"/>";

    // Our NOTIFY with a body, as the peer received it.
    std::string send_notify(bool credentials, bool second_line)
    {
        sip_packet notify = request("NOTIFY", call);
        notify.content_type = str("application/dialog-info+xml");
        notify.add_header(str("Event"), str("dialog"));
        notify.bodies.push_back(str_of(body));
        if (credentials) {
            notify.auth_user = str("alice");
            notify.auth_pass = str("secret-password");
        }
        if (second_line)
            notify.destinations = str_of("udp 127.0.0.1 " + std::to_string(peer_port) + "\nudp 127.0.0.1 " +
                                         std::to_string(free_sip_port()));
        send_packet(notify);
        return peer_receive();
    }
    static sip_packet answer(const pending_packet& r, int code)
    {
        sip_packet response(code, str("Whatever"), r.message);
        response.peer = ip_adr(string_to_ip(str("127.0.0.1")), 5060);   // where the request went
        response.transport = sip_transport(sip_transport::udp);
        if (code == 407)
            response.add_header(str("Proxy-Authenticate"), str("Digest realm=\"test\", nonce=\"n0nce\""));
        return response;
    }
    // Body and header lines both kept, or both gone (false).
    static bool has_body(const pending_packet& r)
    {
        bool body = !r.message.bodies.empty();
        EXPECT_EQ(body, !r.message.get_header(str("Event"), str::null).empty());
        return body;
    }
};

TEST_F(transactions_finished_body, the_body_goes_at_the_final_response_unless_the_request_may_go_again)
{
    struct row {
        const char* why;
        bool credentials;
        bool second_line;
        int code;
        bool body_kept;
    };
    const row rows[] = {
        {"answered", false, false, 200, false},
        {"refused", false, false, 486, false},
        {"provisional", false, false, 180, true},
        {"credentials_not_used_yet", true, false, 200, true},
        {"destination_line_left", false, true, 200, true},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.why);
        forget_records();
        std::string sent = send_notify(c.credentials, c.second_line);
        ASSERT_NE(sent.find(body), std::string::npos);
        int number = 0;
        pending_packet* r = newest(call, &number);
        ASSERT_NE(r, nullptr);
        EXPECT_FALSE(message_repetition(*std::make_unique<sip_packet>(answer(*r, c.code))));
        ASSERT_EQ(pending_packet_find(number), r) << "the record stays for its lifetime";
        EXPECT_EQ(has_body(*r), c.body_kept);
        EXPECT_EQ(r->completed, c.code > 199);
        EXPECT_FALSE(armed(r->retransmit_timer));
        // Still matched: a late 100 is consumed, a repeated final response goes on.
        EXPECT_TRUE(message_repetition(*std::make_unique<sip_packet>(answer(*r, 100))));
        EXPECT_FALSE(message_repetition(*std::make_unique<sip_packet>(answer(*r, c.code))));
        EXPECT_TRUE(peer_silent());
    }
}

TEST_F(transactions_finished_body, a_challenged_request_goes_again_with_its_body_and_a_finished_one_ends_quietly)
{
    send_notify(true, false);
    pending_packet* r = newest(call);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(message_repetition(*std::make_unique<sip_packet>(answer(*r, 407))));
    std::string again = peer_receive();
    EXPECT_NE(head_value(again, "Proxy-Authorization: ").find("username=\"alice\""), std::string::npos);
    EXPECT_NE(again.find(body), std::string::npos) << again;
    EXPECT_EQ(head_value(again, "Event: "), "dialog");

    // The new request's final answer: it can answer no challenge any more,
    // so its body goes; at the end of its lifetime nothing reaches the router.
    int number = 0;
    pending_packet* second = newest(call, &number);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, r);
    EXPECT_FALSE(message_repetition(*std::make_unique<sip_packet>(answer(*second, 200))));
    EXPECT_FALSE(has_body(*second));
    callback lifetime_end = second->lifetime_timer.cb;
    lifetime_end.invoke();
    EXPECT_EQ(pending_packet_find(number), nullptr);
    EXPECT_TRUE(transactions_util::backward.empty());
    EXPECT_TRUE(peer_silent());
}
