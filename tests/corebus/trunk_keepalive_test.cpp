// A trunk's keep-alives in the process, on a pinned clock: the kind and
// interval chosen after each 2xx (outbound proxy parameters, the flow's
// transport, the firewall rule, the trunk's own setting), and what one
// keep-alive puts on a real SIP UDP socket for each kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corebus/trunk_registration.h"
#include "tests/corebus/bus_test_util.h"
#include "tests/corebus/trunk_test_util.h"
#include "tests/sip/sip_ports_util.h"

namespace trunk_keepalive_test {

// Any fixed point: timers armed meanwhile fall due this far plus their delay.
const int64_t pinned_ns = 5000LL * 1000000000LL;

// The tests call trunk code directly and read the trunk's fields afterwards. The pinned clock
// makes exact comparisons possible: a timer armed under the pin still has its whole delay left
// when it is read, however long the test takes to get there.
class trunk_keepalive : public ::testing::Test {
protected:
    void SetUp() override
    {
        trunk_test_reset();
        bus_reset_queues();
        // The test body acts as the dispatcher, so the run mutex is held from here until TearDown
        // releases it.
        hold_srv_run_mutex_as_dispatcher();
        trunk_wire_seam(true);
        rtimestamp_pin(pinned_ns);
    }
    void TearDown() override
    {
        release_srv_run_mutex_of_dispatcher();
        trunk_test_reset();
        trunk_wire_seam(false);
        rtimestamp_pin(0);
        // Takes out whatever events the test left queued and drops them, so the next test starts
        // with none.
        take_events();
    }

    // Sets the trunk up through the bus command and looks it up by name, so the fields must be
    // good enough for SetupTrunk to create it. No 2xx has arrived yet at this point; answer_ok
    // brings that. The reference must not be used after trunk_test_reset.
    trunk& registered_trunk(const std::string& name, trunk_test_fields extra)
    {
        trunk_test_fields f = {{"Name", name}, {"TrunkName", "Carrier " + name}, {"Account", "4930555"},
                               {"Registrar", "192.0.2.1:5070"}};
        f.insert(f.end(), extra.begin(), extra.end());
        trunk_dispatch("SetupTrunk", f);
        return *trunk_find(str_of(name));
    }
    // The registrar's 200 for an hour, arriving over the transport given.
    void answer_ok(trunk& t, int transport, const std::string& headers)
    {
        // The From tag, Call-ID and line are copied from the trunk, so the response belongs to its
        // own REGISTER. The extra headers go in directly before Content-Length, so a non-empty
        // value must end with its own CRLF.
        std::string text = "SIP/2.0 200 OK\r\nVia: SIP/2.0/UDP 192.0.2.9:5060;branch=z9hG4bK-x\r\n"
                           "From: <sip:4930555@192.0.2.1:5070>;tag=" + text_of(t.from_tag) + "\r\n"
                           "To: <sip:4930555@192.0.2.1:5070>;tag=r\r\nCall-ID: " + text_of(t.call_id) +
                           "\r\nCSeq: 7 REGISTER\r\nContact: <sip:4930555@192.0.2.9;line=" + text_of(t.line) +
                           ">;expires=3600\r\n" + headers + "Content-Length: 0\r\n\r\n";
        sip_packet response(str_of(text));
        // The packet is parsed from text and never crossed a socket, so transport, peer and socket
        // are filled in by hand. The transport set here is what tells the cases apart; the Via
        // says UDP in all of them.
        response.transport = sip_transport(transport);
        response.peer = ip_adr(str((u8)192, (u8)0, (u8)2, (u8)1), 5070);
        response.socket = "keepalive-test-socket";
        // A failed ASSERT leaves only this helper, so the calling test still runs on to its own
        // checks.
        ASSERT_TRUE(trunk_register_response(response));
    }
};

struct configure_case {
    const char* why;
    trunk_test_fields setup;    // beyond account and registrar
    int transport;              // of the 2xx
    std::string headers;        // further headers of the 2xx
    int mode;                   // keepalive_mode afterwards
    int interval;               // keepalive_interval afterwards
    bool armed;                 // keepalive_timer runs, due after interval seconds
};

// Modes seen here are 3 for CRLF, 2 for STUN and 0 for none. A proxy kind without an interval gets
// 20 s on UDP and 60 s on TCP or TLS. The trunk's own Keepalive of 30 leaves mode 0 and no timer,
// yet the interval is still stored as 30.
TEST_F(trunk_keepalive, the_kind_and_interval_after_a_2xx)
{
    const int udp = sip_transport::udp, tcp = sip_transport::tcp, tls = sip_transport::tls;
    std::vector<configure_case> cases = {
        {"crlf on the proxy, UDP: every 20 s", {{"OutboundProxy", "sip:192.0.2.1:5070;keepalive=crlf"}}, udp, "", 3,
         20, true},
        {"crlf on the proxy, TCP: every 60 s", {{"OutboundProxy", "sip:192.0.2.1:5070;keepalive=crlf"}}, tcp, "", 3,
         60, true},
        {"the kind in any letter case, TLS", {{"OutboundProxy", "sip:192.0.2.1:5070;keepalive=CrLf"}}, tls, "", 3, 60,
         true},
        {"stun with interval 15", {{"OutboundProxy", "sip:192.0.2.1:5070;keepalive=stun;interval=15"}}, udp, "", 2,
         15, true},
        {"the proxy's interval beats the trunk's setting",
         {{"OutboundProxy", "sip:192.0.2.1:5070;keepalive=crlf;interval=7"}, {"Keepalive", "30"}}, tcp, "", 3, 7,
         true},
        {"TCP without any keep-alive setting: CRLF every 30 s", {}, tcp, "", 3, 30, true},
        {"UDP without any keep-alive setting: none", {}, udp, "", 0, 0, false},
        {"an unknown kind on the proxy: none", {{"OutboundProxy", "sip:192.0.2.1:5070;keepalive=ping"}}, udp, "", 0, 0,
         false},
        {"the trunk's Keepalive alone repeats the REGISTER instead", {{"Keepalive", "30"}}, tcp, "", 0, 30, false},
        {"a registrar with the firewall extension: CRLF every 10 s", {}, udp,
         "Supported: com.nortelnetworks.firewall\r\n", 3, 10, true},
        {"the extension in the compact form among others", {}, tcp, "k: path com.nortelnetworks.firewall\r\n", 3, 10,
         true},
    };
    for (const configure_case& c : cases) {
        // Drops the trunk of the previous case. Without this its running timer could survive into
        // the next case, because a later 2xx does not arm it anew.
        trunk_test_reset();
        trunk& t = registered_trunk("40", c.setup);
        answer_ok(t, c.transport, c.headers);
        EXPECT_EQ(t.keepalive_mode, c.mode) << c.why;
        EXPECT_EQ(t.keepalive_interval, c.interval) << c.why;
        // A timer counts as armed while its queue pointer is set.
        EXPECT_EQ(t.keepalive_timer.queue != nullptr, c.armed) << c.why;
        if (c.armed) {
            EXPECT_EQ(t.keepalive_timer.remaining_seconds(), c.interval) << c.why;
        }
    }
}

// The first 2xx arms 20 s at the pinned time and the second arrives 8 s later. The timer must then
// show 20 - 8 = 12 s; arming it again would show 20.
TEST_F(trunk_keepalive, a_later_2xx_leaves_a_running_timer_alone)
{
    trunk& t = registered_trunk("41", {{"OutboundProxy", "sip:192.0.2.1:5070;keepalive=crlf"}});
    answer_ok(t, sip_transport::udp, "");
    rtimestamp_pin(pinned_ns + 8LL * 1000000000LL);
    answer_ok(t, sip_transport::udp, "");
    EXPECT_EQ(t.keepalive_timer.remaining_seconds(), 12);
}

// One row sets the trunk's mode and flow by hand and says what must reach the peer, whether the
// timer runs afterwards and what is logged.
struct send_case {
    const char* why;
    int mode;
    bool flow;                  // the trunk has a flow to send on
    std::string start;          // the datagram's first bytes; "" for none
    size_t size;
    bool armed_again;
    std::string log_line;
};

// One trunk serves all the rows. Its keep-alive fields are written directly instead of coming from
// a 2xx, which also allows states such as mode 5 or a missing flow.
TEST_F(trunk_keepalive, one_keepalive_of_each_kind_on_the_sip_socket)
{
    open_sip_ports_on("127.0.0.1:" + std::to_string(free_sip_port()), std::to_string(free_sip_port()),
                      std::to_string(free_sip_port()));
    ASSERT_FALSE(sip_udp_ports.empty());
    int peer_port = 0;
    // This loopback socket plays the trunk's far end; its port comes back in peer_port and becomes
    // the flow address below.
    int peer = loopback_udp_socket(peer_port);
    ASSERT_GE(peer, 0);
    std::vector<send_case> cases = {
        {"STUN: a fresh binding request", 2, true, std::string("\x00\x01\x00\x08", 4), 28, true, ""},
        {"CRLF", 3, true, "\r\n", 2, true, ""},
        {"any other kind: four zero bytes", 5, true, std::string(4, '\0'), 4, true, ""},
        {"switched off while armed: four zero bytes, once", 0, true, std::string(4, '\0'), 4, false, ""},
        {"no flow: logged, nothing sent, the timer goes on", 3, false, "", 0, true,
         "Cannot send keep alive on trunk Carrier 42 because socket is not clear"},
    };
    trunk& t = registered_trunk("42", {});
    std::string last_request;
    for (const send_case& c : cases) {
        t.keepalive_mode = c.mode;
        t.keepalive_interval = 15;
        t.flow_transport = sip_transport(c.flow ? sip_transport::udp : sip_transport::none);
        // A flow needs both a transport and the key of an open SIP UDP socket. The row without a
        // flow gets transport none and an empty key, while the address stays filled in.
        t.flow_connection = c.flow ? sip_udp_ports.begin()->first : str();
        t.flow_address = ip_adr(str((u8)127, (u8)0, (u8)0, (u8)1), peer_port);
        // With the timer cancelled first, an armed timer after the call can only have been armed
        // by the call itself.
        t.keepalive_timer.cancel();
        trunk_log_start(c.why);
        trunk::send_keep_alive(t.name);
        // When no datagram is expected the wait runs out in full, so it is kept to 300 ms.
        std::string got = udp_receive(peer, c.start.empty() ? 300 : 2000);
        // This check is what proves silence in the row without a flow, since comparing an empty
        // start matches whatever arrives. The STUN size is a 20-byte header plus the 8 bytes of
        // attributes its length field gives.
        EXPECT_EQ(got.size(), c.size) << c.why;
        EXPECT_EQ(got.substr(0, c.start.size()), c.start) << c.why;
        EXPECT_EQ(t.keepalive_timer.queue != nullptr, c.armed_again) << c.why;
        if (c.armed_again) {
            EXPECT_EQ(t.keepalive_timer.remaining_seconds(), 15) << c.why;
        }
        std::vector<std::string> lines = trunk_log_after(c.why);
        EXPECT_EQ(lines, c.log_line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.log_line})
            << c.why;
        if (c.mode == 2) {
            trunk::send_keep_alive(t.name);
            std::string again = udp_receive(peer, 2000);
            ASSERT_EQ(again.size(), 28u);
            // Bytes 4 to 19 are the request's 16-byte id, after two bytes of type and two of
            // length.
            EXPECT_NE(again.substr(4, 16), got.substr(4, 16)) << "every STUN keep-alive has an id of its own";
        }
    }
    // A deleted trunk's callback finds nothing and sends nothing.
    str name = t.name;
    // The name was copied just before because t refers to a trunk that this reset deletes.
    trunk_test_reset();
    trunk::send_keep_alive(name);
    EXPECT_EQ(udp_receive(peer, 300), "");
    close(peer);
}

}  // namespace trunk_keepalive_test
