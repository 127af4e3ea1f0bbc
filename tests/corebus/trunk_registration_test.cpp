// A trunk's registration in the process: the REGISTER it sends (caught at the
// stack's wire seam, after the real routing), the answers the router hands
// it, the TrunkStatus events, the refresh or retry timer and the statistics.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "corebus/trunk_registration.h"
#include "sip/pending_packets.h"
#include "sip/transactions.h"
#include "tests/corebus/bus_test_util.h"
#include "tests/corebus/trunk_test_util.h"

namespace trunk_registration_test {

// Holds copies, so a test can still compare an earlier REGISTER after a later one went out. It is
// global because the seam takes a plain function.
std::vector<sip_packet> sent;   // REGISTERs as the routing handed them to the wire

bool catch_on_wire(int, pending_packet& record, const str&)
{
    sent.push_back(record.message);
    return true;
}

// Setting up a trunk makes the real code build and route a REGISTER, which the seam stores in
// sent. answer then hands a response straight to the router's hook, and the test reads the trunk,
// the bus events and the log. Refreshes are triggered by invoking the timer's callback.
class trunk_registration : public ::testing::Test {
protected:
    void SetUp() override
    {
        trunk_test_reset();
        bus_reset_queues();
        hold_srv_run_mutex_as_dispatcher();
        // The pending packets and their Call-IDs are process-wide, and REGISTERs caught by the
        // seam get no answer from a network. Clearing them here and in TearDown keeps one test's
        // requests out of the next.
        pending_packets_clear();
        pending_packet_callids.clear();
        sent.clear();
        sip_wire_test_seam.send = catch_on_wire;
    }
    void TearDown() override
    {
        release_srv_run_mutex_of_dispatcher();
        sip_wire_test_seam.send = nullptr;
        trunk_test_reset();
        pending_packets_clear();
        pending_packet_callids.clear();
        take_events();
    }

    // A trunk with an account on a literal registrar: its REGISTER leaves at once.
    trunk& registered_trunk(const std::string& name, trunk_test_fields extra = {})
    {
        // The password is set for all trunks here because the log checks search for it.
        trunk_test_fields f = {{"Name", name}, {"TrunkName", "Carrier " + name}, {"Account", "4930555"},
                               {"Registrar", "192.0.2.1:5070"}, {"Password", "s3cret"}};
        f.insert(f.end(), extra.begin(), extra.end());
        trunk_dispatch("SetupTrunk", f);
        return *trunk_find(str_of(name));
    }

    // The registrar's answer to the trunk's REGISTER, through the router's hook.
    void answer(trunk& t, const std::string& status, const std::string& headers)
    {
        // status is the code with its reason, such as "403 Forbidden". Non-empty headers must end
        // with CRLF, as Content-Length follows directly. The CSeq stays 7 whatever number the
        // REGISTER had; the tag and Call-ID are the trunk's own.
        std::string text = "SIP/2.0 " + status + "\r\nVia: SIP/2.0/UDP 192.0.2.9:5060;branch=z9hG4bK-x\r\n"
                           "From: <sip:4930555@192.0.2.1:5070>;tag=" + text_of(t.from_tag) + "\r\n"
                           "To: <sip:4930555@192.0.2.1:5070>;tag=r\r\nCall-ID: " + text_of(t.call_id) +
                           "\r\nCSeq: 7 REGISTER\r\n" + headers + "Content-Length: 0\r\n\r\n";
        sip_packet response(str_of(text));
        // These three values are what the trunk takes over as its flow after a 2xx; the flow test
        // compares them again.
        response.transport = sip_transport(sip_transport::udp);
        response.peer = ip_adr(str((u8)192, (u8)0, (u8)2, (u8)1), 5070);
        response.socket = "udp-socket";
        ASSERT_TRUE(trunk_register_response(response));
    }
};

// Each optional field shows up in its own place: UUID as +sip.instance, ProxyRequire as a header,
// DisplayName in both From and To, and Username only in the credentials.
TEST_F(trunk_registration, the_register_carries_the_trunks_identity)
{
    trunk& t = registered_trunk("1", {{"Username", "auth@carrier"}, {"UUID", "urn:uuid:0001"},
                                      {"ProxyRequire", "x-carrier"}, {"DisplayName", "Main"}});
    ASSERT_EQ(sent.size(), 1u);
    const sip_packet& r = sent[0];
    EXPECT_EQ(text_of(r.method), "REGISTER");
    EXPECT_EQ(text_of(r.request_uri.get_text()), "sip:192.0.2.1:5070");
    // From carries the trunk's tag; To has none, as usual for a REGISTER.
    EXPECT_EQ(text_of(r.from.get_text()), "\"Main\" <sip:4930555@192.0.2.1:5070>;tag=" + text_of(t.from_tag));
    EXPECT_EQ(text_of(r.to.get_text()), "\"Main\" <sip:4930555@192.0.2.1:5070>");
    EXPECT_EQ(r.call_id, t.call_id);
    // The Contact is caught with its address, port and transport still as placeholders, because
    // the seam sees the message before they are replaced by the values of the sending socket.
    ASSERT_EQ(r.contacts.size(), 1u);
    // A user name with an at sign is no Contact user: the account stands in.
    EXPECT_EQ(text_of(r.contacts[0].get_text()), "<sip:4930555@{x-pre-adr}:{x-pre-port};transport={x-pre-trans};line=" +
                                                     text_of(t.line) + ">;+sip.instance=\"<urn:uuid:0001>\"");
    EXPECT_EQ(text_of(r.expires), "3600");
    EXPECT_EQ(text_of(r.get_header("Supported", str::null)), "outbound");
    EXPECT_EQ(text_of(r.get_header("Proxy-Require", str::null)), "x-carrier");
    // No challenge is stored yet, so the request goes unsigned. The credentials travel with the
    // packet in auth_user and auth_pass instead, there with the full user name including the at
    // sign.
    EXPECT_EQ(text_of(r.get_header("Authorization", str::null)), "");
    EXPECT_EQ(text_of(r.auth_user), "auth@carrier");
    EXPECT_EQ(text_of(r.auth_pass), "s3cret");
    EXPECT_EQ(r.trunk_name, str("1"));
}

// One answer to a fresh trunk's REGISTER, with the event, timer and log line it must cause.
struct response_case {
    const char* why;
    trunk_test_fields setup;          // beyond the account and registrar
    std::string status;
    std::string headers;              // "{line}" stands for the trunk's line
    std::string message;              // TrunkStatus Message
    std::string minor;                // TrunkStatus Minor
    int retry_seconds;                // refresh_timer afterwards
    std::string log_line;             // logged on the way ("" for none)
};

// A grant is halved: 120 gives 60 and 90 gives 45. A grant of 1 would halve to 0, so the interval
// is held at 1. With several Contacts the one with the trunk's line counts, otherwise the
// smallest: of 300 and 200 the 200, giving 100. Refusals, and a 200 without a Contact, lead to a
// retry after 60 s.
std::vector<response_case> response_cases()
{
    return {
        {"one Contact with our line: half its expires", {}, "200 OK",
         "Contact: <sip:4930555@192.0.2.9;line={line}>;expires=120\r\n", "200 OK", "Refresh interval 60 seconds", 60,
         ""},
        {"a grant of 1 s refreshes after 1 s, not in a loop", {}, "200 OK",
         "Contact: <sip:4930555@192.0.2.9;line={line}>;expires=1\r\n", "200 OK", "Refresh interval 1 seconds", 1, ""},
        {"one Contact without expires: the Expires header", {}, "200 OK",
         "Contact: <sip:4930555@192.0.2.9>\r\nExpires: 240\r\n", "200 OK", "Refresh interval 120 seconds", 120, ""},
        {"two Contacts, the second ours: its expires", {}, "202 Accepted",
         "Contact: <sip:other@192.0.2.8>;expires=30, <sip:4930555@192.0.2.9;line={line}>;expires=90\r\n",
         "202 Accepted", "Refresh interval 45 seconds", 45, ""},
        {"two Contacts without our line: logged, and the smaller expires", {}, "200 OK",
         "Contact: <sip:4930555@192.0.2.9>;expires=300\r\nContact: <sip:4930555@192.0.2.8>;expires=200\r\n", "200 OK",
         "Refresh interval 100 seconds", 100, "Registrar returned 2 bindings, but line parameter has been erased"},
        {"no Contact: no interval, retry after a minute", {}, "200 OK", "", "200 OK", "No refresh interval", 60, ""},
        {"Keepalive 30 without STUN: a REGISTER every 30 s whatever is granted", {{"Keepalive", "30"}}, "200 OK",
         "Contact: <sip:4930555@192.0.2.9;line={line}>;expires=3600\r\n", "200 OK", "Refresh interval 30 seconds", 30,
         ""},
        {"a refusal: retry after a minute", {}, "403 Forbidden", "", "403 Forbidden",
         "Registration failed, retry after 60 seconds", 60,
         "Registration on trunk 50 (Carrier 50) failed. Retry in 60 seconds"},
        {"the stack's time-out is a failure too", {}, "408 Request Timeout", "", "408 Request Timeout",
         "Registration failed, retry after 60 seconds", 60,
         "Registration on trunk 50 (Carrier 50) failed. Retry in 60 seconds"},
    };
}

// The search starts again from the beginning after a replacement, so word must not be empty and
// value must not contain it, or the loop would not end.
std::string replaced(std::string text, const std::string& word, const std::string& value)
{
    for (size_t p; (p = text.find(word)) != std::string::npos;)
        text.replace(p, word.size(), value);
    return text;
}

TEST_F(trunk_registration, final_responses_table)
{
    for (const response_case& c : response_cases()) {
        trunk_test_reset();
        // Events are drained before the setup, so the single event expected below also shows that
        // SetupTrunk itself reports no status.
        take_events();
        trunk& t = registered_trunk("50", c.setup);
        trunk_log_start("answer");
        // The line is known only once the trunk exists, so it is put into the table's headers
        // here.
        answer(t, c.status, replaced(c.headers, "{line}", text_of(t.line)));
        std::vector<std::string> events = take_events();
        ASSERT_EQ(events.size(), 1u) << c.why;
        EXPECT_NE(events[0].find("<sns:TrunkStatus><Trunk>50</Trunk><Message>" + c.message + "</Message><Minor>" +
                                 c.minor + "</Minor>"),
                  std::string::npos)
            << c.why << ": " << events[0];
        EXPECT_EQ(t.refresh_timer.remaining_seconds(), c.retry_seconds) << c.why;
        std::vector<std::string> lines = trunk_log_after("answer");
        // The expected line may stand among others. An empty log_line means that no particular
        // line is looked for, not that nothing may be logged.
        if (!c.log_line.empty()) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), c.log_line), lines.end()) << c.why;
        }
        for (const std::string& l : lines)
            EXPECT_EQ(l.find("s3cret"), std::string::npos) << l;
    }
}

// The flow says where the trunk is reached, so it must go together with the registration: the 200
// stores transport, socket and address, and the 403 empties all three and leaves no keep-alive
// timer.
TEST_F(trunk_registration, a_failure_clears_the_flow_and_a_success_takes_it)
{
    trunk& t = registered_trunk("2");
    answer(t, "200 OK", "Contact: <sip:4930555@192.0.2.9;line=" + text_of(t.line) + ">;expires=600\r\n");
    EXPECT_TRUE(t.flow_transport.is_udp());
    EXPECT_EQ(text_of(t.flow_connection), "udp-socket");
    EXPECT_EQ(t.flow_address.port, 5070);
    trunk_log_start("refused");
    answer(t, "403 Forbidden", "");
    EXPECT_FALSE(t.flow_transport.is_set());
    EXPECT_TRUE(t.flow_connection.empty());
    EXPECT_TRUE(t.flow_address.adr.empty());
    EXPECT_TRUE(log_capture_has("Clearing outbound proxy for trunk 2 (Carrier 2)"));
    EXPECT_FALSE(t.keepalive_timer.queue);
}

// A grant of 600 s would refresh after 300 s; invoking the callback stands for that moment without
// the wait.
TEST_F(trunk_registration, the_refresh_timer_registers_again_in_the_same_dialog)
{
    trunk& t = registered_trunk("3");
    answer(t, "200 OK", "Contact: <sip:4930555@192.0.2.9;line=" + text_of(t.line) + ">;expires=600\r\n");
    // Stops here if no refresh was armed, since the callback invoked next belongs to that timer.
    ASSERT_TRUE(t.refresh_timer.queue);
    t.refresh_timer.cb.invoke();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].call_id, sent[0].call_id);
    EXPECT_EQ(sent[1].from.tag(), sent[0].from.tag());
    // SIP wants the CSeq to go up by one for REGISTERs that share a Call-ID, so that the registrar
    // can tell a newer request from an older one.
    EXPECT_EQ(sent[1].cseq, sent[0].cseq + 1);
}

TEST_F(trunk_registration, a_disabled_trunk_sends_no_register_when_its_refresh_comes)
{
    trunk& t = registered_trunk("4");
    answer(t, "200 OK", "Contact: <sip:4930555@192.0.2.9;line=" + text_of(t.line) + ">;expires=600\r\n");
    // Set only after the 200 has armed the timer, so the check has to happen when the refresh
    // fires.
    t.disabled = true;
    trunk_log_start("disabled");
    t.refresh_timer.cb.invoke();
    // The one REGISTER is that of the setup; the refresh added none.
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_TRUE(log_capture_has("Trunk Carrier 4 is disabled. Not sending registration"));
}

// The challenge is written into the trunk by hand, as if an earlier one had been answered. The 200
// then brings a nextnonce, which must replace the stored nonce before the refresh signs its
// REGISTER.
TEST_F(trunk_registration, a_stored_challenge_signs_the_next_register_with_the_next_nonce)
{
    trunk& t = registered_trunk("5");
    t.auth.qop = "auth";
    t.auth.nonce_count = 1;
    t.auth.realm = "carrier";
    t.auth.nonce = "first";
    t.auth.username = "4930555";
    t.auth.password = "s3cret";
    t.auth.header_name = "Authorization";
    answer(t, "200 OK",
           "Contact: <sip:4930555@192.0.2.9;line=" + text_of(t.line) + ">;expires=600\r\n"
           "Authentication-Info: qop=auth, nextnonce=\"second\", rspauth=\"00\"\r\n");
    EXPECT_EQ(text_of(t.auth.nonce), "second");
    t.refresh_timer.cb.invoke();
    ASSERT_EQ(sent.size(), 2u);
    std::string authorization = text_of(sent[1].get_header("Authorization", str::null));
    EXPECT_NE(authorization.find("nonce=\"second\""), std::string::npos) << authorization;
    EXPECT_NE(authorization.find("nc=00000002"), std::string::npos) << authorization;
    EXPECT_EQ(authorization.find("s3cret"), std::string::npos);
}

// The trunk has no keep-alive setting and the answer comes over UDP, which alone would mean no
// keep-alives. The registrar's extension turns on CRLF every 10 s.
TEST_F(trunk_registration, a_firewall_registrar_gets_crlf_keepalives_and_a_proxy_require)
{
    trunk& t = registered_trunk("6");
    answer(t, "200 OK",
           "Contact: <sip:4930555@192.0.2.9;line=" + text_of(t.line) + ">;expires=600\r\n"
           "Supported: path, com.nortelnetworks.firewall\r\n");
    EXPECT_TRUE(t.firewall_mode);
    EXPECT_EQ(t.keepalive_mode, 3);
    EXPECT_EQ(t.keepalive_interval, 10);
    t.refresh_timer.cb.invoke();
    ASSERT_EQ(sent.size(), 2u);
    // The extension is learned from the 2xx, so the Proxy-Require is checked on the second
    // REGISTER, not the first.
    EXPECT_EQ(text_of(sent[1].get_header("Proxy-Require", str::null)), "com.nortelnetworks.firewall");
}

// Works on a metrics object of its own, with no trunk or bus. Time is simulated by moving the
// object's stored timestamps back, so that nothing has to sleep.
TEST(registration_metrics, reports_full_for_long_grants_and_aggregate_every_five_minutes)
{
    registration_metrics m;
    m.request_sent("192.0.2.1");
    // The first final response of a short grant only starts the period.
    EXPECT_EQ(text_of(m.on_response(200, 120)), "");
    m.request_sent("192.0.2.1");
    // Moves the request 250 ms into the past, which comes out as RRD=250. The long grant of 3600
    // brings the full report at once.
    m.request_time.ns -= 250000000;
    EXPECT_EQ(text_of(m.on_response(200, 3600)), "x-RegData: RPN=192.0.2.1\r\nx-RegMetrics: RRD=250 RRS=200\r\n");
    // Without an open request nothing counts.
    EXPECT_EQ(text_of(m.on_response(200, 3600)), "");
    // Short grants are only counted while the period runs, failures included, so none of these
    // four returns a report.
    for (int code : {200, 401, 408, 200}) {
        m.request_sent("192.0.2.1");
        m.request_time.ns -= 100000000;
        EXPECT_EQ(text_of(m.on_response(code, 60)), "") << code;
    }
    // Puts the last report 301 s back, just past the five minutes, so the next response closes the
    // period.
    m.last_report.ns -= 301000000000LL;
    m.request_sent("192.0.2.1");
    m.request_time.ns -= 100000000;
    // RSC=2 is the two 200s of the loop. RFC=3 is the 401, the 408 and this 403. The five requests
    // all took 100 ms, hence RMD=100; the 250 ms from before the full report is not part of it.
    EXPECT_EQ(text_of(m.on_response(403, 0)), "x-RegData: RPN=192.0.2.1\r\nx-RegIntMetrics: RMD=100 RSC=2 RFC=3 "
                                                "RFT=1 RFU=1 RDU=0\r\n");
    // The aggregate report starts the counters afresh, so these failures are not reported again.
    EXPECT_EQ(m.failures, 0);
}

}  // namespace trunk_registration_test
