// A trunk's STUN discovery in the process, on a pinned clock: the binding
// request goes out from the SIP UDP socket before any REGISTER, is sent again
// each second, and after the sixth send the discovery goes on without a mapped
// address; an answer stops the sends and puts the mapped address in the
// REGISTER's Contact.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/stun_trunk_hooks.h"
#include "tests/corebus/bus_test_util.h"
#include "tests/corebus/trunk_test_util.h"
#include "tests/sip/sip_ports_util.h"
#include "tests/common/corebus_wiring.h"

namespace trunk_stun_test {

const int64_t second_ns = 1000000000LL;
const int64_t start_ns = 7000 * second_ns;

class trunk_stun : public ::testing::Test {
protected:
    int server_fd = -1;
    int server_port = 0;
    int64_t now_ns = start_ns;

    void SetUp() override
    {
        trunk_test_reset();
        bus_reset_queues();
        hold_srv_run_mutex_as_dispatcher();
        wire_corebus_hooks();
        open_sip_ports_on("127.0.0.1:" + std::to_string(free_sip_port()), std::to_string(free_sip_port()),
                          std::to_string(free_sip_port()));
        server_fd = loopback_udp_socket(server_port);
        ASSERT_GE(server_fd, 0);
        trunk_wire_seam(true);
        rtimestamp_pin(now_ns);
    }
    void TearDown() override
    {
        release_srv_run_mutex_of_dispatcher();
        trunk_test_reset();
        trunk_wire_seam(false);
        rtimestamp_pin(0);
        take_events();
        close(server_fd);
    }
    trunk& stun_trunk()
    {
        trunk_dispatch("SetupTrunk", {{"Name", "60"}, {"TrunkName", "Carrier"}, {"Account", "4930555"},
                                      {"Registrar", "192.0.2.1:5070"},
                                      {"Stun", "127.0.0.1:" + std::to_string(server_port)}});
        return *trunk_find(str("60"));
    }
    // One second later, and the timers then due.
    void next_second()
    {
        now_ns += second_ns;
        rtimestamp_pin(now_ns);
        while (!sip_thread_queue.entries.empty() && sip_thread_queue.entries.begin()->first.ns <= now_ns)
            sip_thread_queue.fire_next();
    }
};

TEST_F(trunk_stun, six_sends_a_second_apart_then_the_register_without_a_mapped_address)
{
    trunk_log_start("stun");
    trunk& t = stun_trunk();
    std::vector<std::string> sends = {udp_receive(server_fd, 2000)};
    EXPECT_TRUE(trunk_wire.empty()) << "no REGISTER before the STUN discovery ends";
    for (int s = 1; s < 6; s++) {
        EXPECT_EQ(t.stun_timer.remaining_seconds(), 1);
        next_second();
        sends.push_back(udp_receive(server_fd, 2000));
        EXPECT_TRUE(trunk_wire.empty()) << "send " << s;
    }
    for (const std::string& s : sends)
        EXPECT_EQ(s, sends[0]);
    EXPECT_EQ(sends[0].size(), 28u);
    next_second();
    EXPECT_EQ(udp_receive(server_fd, 200), "");
    EXPECT_EQ(trunk_log_after("stun"),
              std::vector<std::string>{"No answer from STUN server 127.0.0.1:" + std::to_string(server_port)});
    ASSERT_EQ(trunk_wire_messages.size(), 1u);
    EXPECT_EQ(text_of(trunk_wire_messages[0].contacts[0].uri().host()), "{x-pre-adr}");
    EXPECT_EQ(t.stun_timer.queue, nullptr);
    // Nothing pending: no response is offered to the trunk any more.
    EXPECT_TRUE(srv_trunk_stun_requests().empty());
}

TEST_F(trunk_stun, the_answer_stops_the_sends_and_gives_the_contact)
{
    trunk& t = stun_trunk();
    std::string request = udp_receive(server_fd, 2000);
    ASSERT_EQ(request.size(), 28u);
    std::list<stun_trunk_request> pending = srv_trunk_stun_requests();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(text_of(pending.front().trunk), "60");
    EXPECT_EQ(pending.front().server, ip_adr(str((u8)127, (u8)0, (u8)0, (u8)1), server_port));
    stun_message answer(stun_binding_response, str_of(request.substr(4, 16)));
    answer.attribute(stun_mapped_address) = stun_address_attribute(1, str((u8)192, (u8)0, (u8)2, (u8)50), 41000);
    trunk_on_stun_response(str("60"), stun_message(answer.encode()));
    ASSERT_EQ(trunk_wire_messages.size(), 1u);
    EXPECT_EQ(text_of(trunk_wire_messages[0].contacts[0].uri().host()), "192.0.2.50");
    EXPECT_EQ(text_of(trunk_wire_messages[0].contacts[0].uri().port()), "41000");
    EXPECT_EQ(t.stun_timer.queue, nullptr);
    next_second();
    EXPECT_EQ(udp_receive(server_fd, 200), "");
}

// A trunk set up before the SIP sockets are open (the application's commands
// can come first at start): its first send has no socket, and the next one
// leaves from the SIP socket once it is open.
TEST_F(trunk_stun, a_trunk_set_up_before_the_sip_sockets_sends_from_them_once_open)
{
    sip_udp_ports.clear();
    forget_sip_port_settings();
    trunk& t = stun_trunk();
    EXPECT_EQ(udp_receive(server_fd, 200), "");
    int sip_port = free_sip_port();
    open_sip_ports_on("127.0.0.1:" + std::to_string(sip_port), std::to_string(free_sip_port()),
                      std::to_string(free_sip_port()));
    next_second();
    pollfd p = {server_fd, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 2000), 1) << "the resend reaches the server";
    char buffer[2048];
    sockaddr_in from = {};
    socklen_t length = sizeof from;
    ssize_t n = recvfrom(server_fd, buffer, sizeof buffer, 0, (sockaddr*)&from, &length);
    EXPECT_EQ(n, 28);
    EXPECT_EQ(ntohs(from.sin_port), sip_port) << "the request leaves from the SIP socket";
    EXPECT_NE(t.stun_timer.queue, nullptr);
}

}  // namespace trunk_stun_test
