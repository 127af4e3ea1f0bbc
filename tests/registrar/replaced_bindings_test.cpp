// The store after real REGISTERs and SUBSCRIBEs were handled and granted: a
// binding granted under a new Call-ID removes the earlier Call-ID of the
// same phone (same source, From user, To URI and Contact URI), which the
// application learns with RegisterExpires, and a later request from that
// source finds the one registration left. Everything else stays: other
// contacts, other sources, other To users, another +sip.instance,
// subscriptions, an expiry of 0, and a record still waiting for the
// application.
#include <gtest/gtest.h>

#include "core_registration_state.h"

#include <ostream>
#include <string>
#include <vector>

#include "registrar/register_handling.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/pending_packets.h"
#include "sip/transactions.h"
#include "tests/common/text.h"

namespace replaced_bindings_test {

// Call-IDs reported through register_expires, in the order they came. The test compares the whole
// list, so a repeated or unexpected report fails a case just as a missing one does.
std::vector<std::string> expired;

// Takes the place of the wire send: the packet is dropped and true is returned, so the answers to
// the requests go nowhere. The tests look at the store, not at what would have been sent.
bool drop_answer(int, pending_packet&, const str&)
{
    return true;
}

// Does nothing because handle() supplies the policy itself, by calling registration_set_policy
// right after the request is received.
void no_policy_question(const str&, const str&, const str&, const str&) {}
// Likewise empty: handle() plays the application and calls registration_answer directly, or leaves
// the call out to keep a record waiting.
void no_report(const register_request_report&) {}
void note_expired(const str& call_id)
{
    expired.push_back(text_of(call_id));
}

// One request of a phone: its Call-ID, source port, From and To users,
// Contact port, Event (empty: a REGISTER) and the expiry the application
// grants (-1: it does not answer yet).
struct phone_request {
    // Also ends the Via branch, so two requests with different Call-IDs are different transactions
    // as well and the second is not a retransmission of the first.
    const char* call_id;
    int source_port;
    const char* from_user;
    const char* to_user;
    // Separate from source_port, so a case can change the Contact and keep the source: 5070
    // against 5062 in other_contact_stays.
    int contact_port;
    const char* event;
    // 0 is still an answer: a 200 that grants no time. Only a negative value leaves the request
    // unanswered.
    int granted;
    const char* instance = "";   // the Contact's +sip.instance, none when empty
};

// The requests are handled in order, first and then second. The record of the second is expected
// to be there afterwards in every case; first_removed tells whether that of the first is gone.
struct replace_case {
    const char* why;
    phone_request first;
    phone_request second;
    bool first_removed;
};

// GoogleTest finds this by argument-dependent look-up and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const replace_case& c, std::ostream* os)
{
    *os << c.why;
}

// Takes one request through the whole path in process: receive, policy, then the application's
// answer. The later two calls name the request by its Call-ID, so it has to be received first.
void handle(const phone_request& r)
{
    std::string method = r.event[0] ? "SUBSCRIBE" : "REGISTER";
    std::string text = method + " sip:pbx.test SIP/2.0\r\nVia: SIP/2.0/UDP 192.0.2.5:" +
                       std::to_string(r.source_port) + ";branch=z9hG4bK-" + r.call_id +
                       "\r\nFrom: <sip:" + r.from_user + "@pbx.test>;tag=f\r\nTo: <sip:" + r.to_user +
                       "@pbx.test>\r\nCall-ID: " + r.call_id + "\r\nCSeq: 1 " + method +
                       "\r\nContact: <sip:" + r.from_user + "@192.0.2.5:" + std::to_string(r.contact_port) + ">" +
                       (r.instance[0] ? std::string(";+sip.instance=\"<") + r.instance + ">\"" : std::string()) +
                       "\r\n" + (r.event[0] ? std::string("Event: ") + r.event + "\r\n" : std::string()) +
                       "Expires: 60\r\nContent-Length: 0\r\n\r\n";
    sip_packet request(str_of(text));
    // No socket received this packet, so its source is filled in by hand. The address is the same
    // for all requests; only the port tells one source from another.
    request.peer = ip_adr(string_to_ip(str("192.0.2.5")), r.source_port);
    request.transport = sip_transport(sip_transport::udp);
    request.socket = str("udp:1");
    registration_receive(request, true);
    registration_set_policy(str_of(r.call_id), true, str::null, str("pbx.test"), str_of(r.from_user), str::null,
                            false);
    // The policy above is given even when this is skipped, so with -1 the record waits for the
    // application's answer alone.
    if (r.granted >= 0)
        registration_answer(str_of(r.call_id), 1, 200, str::null, r.granted);
}

// The Call-ID find_request_registration gives a MESSAGE of the user from the port.
std::string sender_of(const char* user, int source_port)
{
    // The MESSAGE has a Call-ID of its own and no Contact. What it shares with a registration is
    // the source address and port and the From user, so the look-up has only these to go by.
    std::string text = std::string("MESSAGE sip:pbx.test SIP/2.0\r\nVia: SIP/2.0/UDP 192.0.2.5:") +
                       std::to_string(source_port) + ";branch=z9hG4bK-m\r\nFrom: <sip:" + user +
                       "@pbx.test>;tag=m\r\nTo: <sip:*78@pbx.test>\r\nCall-ID: m-1\r\nCSeq: 1 MESSAGE\r\n"
                       "Content-Length: 0\r\n\r\n";
    sip_packet request(str_of(text));
    request.peer = ip_adr(string_to_ip(str("192.0.2.5")), source_port);
    request.transport = sip_transport(sip_transport::udp);
    return text_of(find_request_registration(request));
}

class replaced_bindings : public ::testing::TestWithParam<replace_case> {
protected:
    void SetUp() override
    {
        // The list is a global that outlives a case, so reports of an earlier case would otherwise
        // be counted in this one.
        expired.clear();
        sip_wire_test_seam.send = drop_answer;
        register_event_test_seam.get_register_policy = no_policy_question;
        register_event_test_seam.register_request = no_report;
        register_event_test_seam.register_expires = note_expired;
        set_setting_raw(setting_allow_empty_passwords, "true");
    }
    void TearDown() override { restore_core_registration_state(); }
};

TEST_P(replaced_bindings, only_a_stale_copy_of_the_same_binding_goes)
{
    const replace_case& c = GetParam();
    handle(c.first);
    handle(c.second);
    std::string first = c.first.call_id;
    EXPECT_EQ(reg_ins.count(str_of(first)), c.first_removed ? 0u : 1u);
    EXPECT_EQ(reg_ins.count(str_of(c.second.call_id)), 1u);
    // Exactly one report, naming the first Call-ID, when it was replaced; none at all when both
    // stay.
    EXPECT_EQ(expired, c.first_removed ? std::vector<std::string>{first} : std::vector<std::string>{});
    // Both indexes must shrink together with the store. After a replacement all three hold one
    // entry; an index entry left behind for the removed Call-ID would make the sizes differ.
    EXPECT_EQ(ipadr2regs.size(), reg_ins.size());
    EXPECT_EQ(source_user_regs.size(), reg_ins.size());
    // Asked only when one registration is left, where the user and port must lead to the second
    // Call-ID.
    if (c.first_removed) {
        EXPECT_EQ(sender_of(c.second.from_user, c.second.source_port), c.second.call_id);
    }
}

// The first case is the plain replacement, and the others vary it. In other_from_user_stays the
// Contact changes too, because handle() builds the Contact URI from the From user. The names
// become part of the test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    cases, replaced_bindings,
    ::testing::Values(
        replace_case{"same_phone_new_call_id",
                     {"a", 5062, "41", "41", 5062, "", 60},
                     {"c", 5062, "41", "41", 5062, "", 60},
                     true},
        replace_case{"other_contact_stays",
                     {"a", 5062, "41", "41", 5062, "", 60},
                     {"c", 5062, "41", "41", 5070, "", 60},
                     false},
        replace_case{"other_source_stays",
                     {"a", 5064, "41", "41", 5062, "", 60},
                     {"c", 5062, "41", "41", 5062, "", 60},
                     false},
        replace_case{"other_to_user_stays",
                     {"a", 5062, "41", "42", 5062, "", 60},
                     {"c", 5062, "41", "41", 5062, "", 60},
                     false},
        replace_case{"other_from_user_stays",
                     {"a", 5062, "42", "41", 5062, "", 60},
                     {"c", 5062, "41", "41", 5062, "", 60},
                     false},
        replace_case{"subscription_is_not_replaced",
                     {"s", 5062, "41", "41", 5062, "dialog", 60},
                     {"c", 5062, "41", "41", 5062, "", 60},
                     false},
        replace_case{"subscription_replaces_nothing",
                     {"a", 5062, "41", "41", 5062, "", 60},
                     {"s", 5062, "41", "41", 5062, "dialog", 60},
                     false},
        replace_case{"expiry_0_replaces_nothing",
                     {"a", 5062, "41", "41", 5062, "", 60},
                     {"b", 5062, "41", "41", 5062, "", 0},
                     false},
        replace_case{"same_instance_new_call_id",
                     {"a", 5062, "41", "41", 5062, "", 60, "urn:uuid:1"},
                     {"c", 5062, "41", "41", 5062, "", 60, "urn:uuid:1"},
                     true},
        replace_case{"other_instance_stays",
                     {"a", 5062, "41", "41", 5062, "", 60, "urn:uuid:1"},
                     {"c", 5062, "41", "41", 5062, "", 60, "urn:uuid:2"},
                     false},
        replace_case{"a_waiting_record_stays",
                     {"a", 5062, "41", "41", 5062, "", -1},
                     {"c", 5062, "41", "41", 5062, "", 60},
                     false}),
    [](const ::testing::TestParamInfo<replace_case>& info) { return std::string(info.param.why); });

} // namespace replaced_bindings_test
