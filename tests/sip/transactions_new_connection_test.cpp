// A request over TCP or TLS to a destination without a connection opens one:
// entered under the peer's address and port, idle time 60 s, its reader
// thread asked of the frame, and the request (TCP) or a ClientHello naming
// the Request-URI host (TLS) on the wire.
#include "tests/sip/transactions_util.h"

#include "sip/sip_connection.h"
#include "sip/sip_connection_hooks.h"

namespace new_connection_test {

std::vector<std::string> started;

void record_start(const str& name)
{
    started.push_back(text_of(name));
}

// A listener of the test on 127.0.0.1; its descriptor.
int listen_on(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a = loopback_address(port);
    if (bind(fd, (sockaddr*)&a, sizeof a) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// What the accepted connection carries within a few seconds.
std::string read_some(int fd)
{
    pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, 3000) != 1)
        return "";
    char buffer[8192];
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    return n > 0 ? std::string(buffer, (size_t)n) : "";
}

} // namespace new_connection_test

class transactions_new_connection : public transactions_fixture {
protected:
    void SetUp() override
    {
        transactions_fixture::SetUp();
        new_connection_test::started.clear();
        sip_connection_calls.start_thread = &new_connection_test::record_start;
    }
    void TearDown() override
    {
        sip_connection_calls.start_thread = nullptr;
        sip_connections.clear();
        transactions_fixture::TearDown();
    }
};

TEST_F(transactions_new_connection, request_opens_a_connection_and_sends_on_it)
{
    for (const char* transport : {"tcp", "tls"}) {
        int port = free_sip_port();
        int listener = new_connection_test::listen_on(port);
        ASSERT_GE(listener, 0);
        std::string name = "127.0.0.1:" + std::to_string(port);
        sip_packet p = request("OPTIONS", "stream-call");
        p.request_uri.set(str("sip:peer@callee.test"));
        p.destinations = str_of(std::string(transport) + " 127.0.0.1 " + std::to_string(port));
        send_packet(p);
        auto c = sip_connections.find(str_of(name));
        ASSERT_NE(c, sip_connections.end()) << transport;
        EXPECT_EQ(c->second.tls_active, std::string(transport) == "tls");
        EXPECT_EQ(c->second.idle_timeout, 60);
        EXPECT_EQ(new_connection_test::started, std::vector<std::string>{name});
        pollfd waiting = {listener, POLLIN, 0};
        ASSERT_EQ(poll(&waiting, 1, 3000), 1);
        int accepted = accept(listener, nullptr, nullptr);
        ASSERT_GE(accepted, 0);
        // The reader thread would write the queued bytes; the test does.
        c->second.tcp.send(str());
        std::string wire = new_connection_test::read_some(accepted);
        if (std::string(transport) == "tcp") {
            EXPECT_EQ(wire.substr(0, 29), "OPTIONS sip:peer@callee.test ");
            EXPECT_EQ(head_value(wire, "Via: ").substr(0, 12), "SIP/2.0/TCP ");
        } else {
            ASSERT_GT(wire.size(), 5u);
            EXPECT_EQ(wire[0], 0x16);          // a handshake record: the ClientHello
            EXPECT_NE(wire.find("callee.test"), std::string::npos);
            EXPECT_EQ(wire.find("OPTIONS"), std::string::npos);
        }
        pending_packet* r = newest("stream-call");
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(text_of(r->socket), name);
        EXPECT_FALSE(armed(r->retransmit_timer));
        close(accepted);
        close(listener);
        sip_connections.clear();
        new_connection_test::started.clear();
        forget_records();
    }
}
