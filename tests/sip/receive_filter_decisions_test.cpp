// What the receive filter decides before the router, in this process: a
// blocked source is dropped with its log line and not counted, no request
// counts against its source on arrival, a PING
// without Via and a keep-alive NOTIFY over TCP go on to the router, and the
// local URI of a socket by its kind.
#include <gtest/gtest.h>

#include <algorithm>

#include "net/access_list.h"
#include "settings/settings.h"
#include "sip/receive_filter.h"
#include "sip/request_router.h"
#include "sip/sip_connection.h"
#include "sip/sip_ports.h"
#include "tests/common/text.h"
#include "tests/common/log_capture.h"

namespace receive_filter_decisions_test {

std::vector<std::string> forwarded;     // methods handed to travel_forward

void record_forward(sip_packet& request, const str&)
{
    forwarded.push_back(text_of(request.method));
}

std::string message(const std::string& method, const std::string& extra)
{
    return method + " sip:pbx.test SIP/2.0\r\n" + extra + "From: <sip:a@b>;tag=f\r\nTo: <sip:pbx.test>\r\n"
           "Call-ID: decisions\r\nCSeq: 1 " + method + "\r\nContent-Length: 0\r\n\r\n";
}

ip_adr source(const char* text)
{
    return ip_adr(string_to_ip(str(text)), 5060);
}

class receive_filter_decisions : public ::testing::Test {
protected:
    void SetUp() override
    {
        log_capture_start();
        // Failures stay counted through the test and never black-list.
        set_setting_raw(setting_blacklist_attempts, "100");
        set_setting_raw(setting_blacklist_period, "600000");
        access_list_reset();
        forwarded.clear();
        sip_stack_test_seam.travel_forward = record_forward;
    }
    void TearDown() override
    {
        sip_stack_test_seam.travel_forward = nullptr;
        access_list_reset();
        log_up = false;
    }

    void receive(const std::string& text, const char* from, const char* transport = "udp")
    {
        receive_sip_packet(str("no-such-socket"), str(text.c_str()), source(from), str(transport));
    }
};

TEST_F(receive_filter_decisions, blocked_source_is_dropped_with_its_line_and_not_counted)
{
    access_list_set(string_to_ip(str("192.0.2.66")), 32, 0);
    int before = sip_receive;
    receive(message("OPTIONS", "Via: SIP/2.0/UDP 192.0.2.66\r\n"), "192.0.2.66");
    EXPECT_TRUE(log_capture_has("Traffic from 192.0.2.66 ignored"));
    EXPECT_EQ(sip_receive, before);
    EXPECT_TRUE(forwarded.empty());
    receive(message("OPTIONS", "Via: SIP/2.0/UDP 192.0.2.67\r\n"), "192.0.2.67");
    EXPECT_EQ(sip_receive, before + 1);
    EXPECT_EQ(forwarded, std::vector<std::string>{"OPTIONS"});
}

// Arriving proves nothing either way: only a refused answer to our nonce
// counts (the Digest check), so a burst of requests never lists its source.
TEST_F(receive_filter_decisions, no_request_counts_against_its_source_on_arrival)
{
    const char* methods[] = {"OPTIONS", "SERVICE", "PING", "INVITE", "REGISTER", "BYE"};
    access_list_reset();
    for (const char* method : methods) {
        for (int i = 0; i < 5; i++)
            receive(message(method, ""), "192.0.2.80");
        EXPECT_EQ(authentication_failure_count(), 0) << method;
        EXPECT_EQ(authentication_list_count(), 0) << method;
    }
    forwarded.erase(std::unique(forwarded.begin(), forwarded.end()), forwarded.end());
    // PING without a Via has nobody to answer: it goes on like any request.
    EXPECT_EQ(forwarded, (std::vector<std::string>{"OPTIONS", "SERVICE", "PING", "INVITE", "REGISTER", "BYE"}));
}

TEST_F(receive_filter_decisions, keep_alive_notify_over_tcp_goes_on_to_the_router)
{
    receive(message("NOTIFY", "Via: SIP/2.0/TCP 192.0.2.5\r\nEvent: keep-alive\r\n"), "192.0.2.5", "tcp");
    receive(message("NOTIFY", "Via: SIP/2.0/UDP 192.0.2.5\r\nEvent: keep-alive\r\n"), "192.0.2.5", "udp");
    EXPECT_EQ(forwarded, std::vector<std::string>{"NOTIFY"});
}

TEST_F(receive_filter_decisions, socket_uri_by_the_kind_of_socket)
{
    sip_connection& c = sip_connections.try_emplace(str("192.0.2.9:5061"), TCP()).first->second;
    c.name = str("192.0.2.9:5061");
    c.tls_active = true;
    EXPECT_EQ(text_of(make_socket_uri(str("192.0.2.9:5061")).get_text()), "sip:{x-pre-adr}:{x-pre-port};transport=tls");
    c.tls_active = false;
    EXPECT_EQ(text_of(make_socket_uri(str("192.0.2.9:5061")).get_text()), "sip:{x-pre-adr}:{x-pre-port};transport=tcp");
    EXPECT_EQ(text_of(make_socket_uri(str("t:192.0.2.9:5061")).get_text()), "sip:{x-pre-adr}:{x-pre-port}");
    sip_connections.clear();
    sip_uri unknown = make_socket_uri(str("udp:999"));
    EXPECT_EQ(text_of(unknown.scheme()), "sip");
    EXPECT_EQ(text_of(unknown.host()), "");
    EXPECT_TRUE(log_capture_has("Socket udp:999 not found"));
}

} // namespace receive_filter_decisions_test
