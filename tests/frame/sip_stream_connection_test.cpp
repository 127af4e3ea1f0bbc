// SIP stream connections driven by a real TCP client through the SIP loop in
// this process: how the received bytes are taken apart (SIP messages,
// keep-alives and pings, STUN, tunnel packets), the size limit, the idle time
// a registration raises, and what closing leaves behind.
#include <fcntl.h>
#include <poll.h>

#include "sip_loop_fixture.h"
#include "net/access_list.h"
#include "net/stun_message.h"
#include "net/tunnel_packet.h"
#include "runtime/encoding.h"
#include "sip/sip_connection.h"
#include "sip/receive_filter.h"

namespace sip_stream_connection_test {

struct delivered {
    std::string socket, message, transport;
    ip_adr sender;
};
// Written by the hooks under srv_run_mutex; read by the tests under it.
std::vector<delivered> messages;
std::vector<std::string> removed;

// Plays the registrar's part for a REGISTER: the Call-IDs of the message's
// "Bind:" header go into the connection's set, "Supported: outbound" makes it
// an outbound flow and an Expires raises its idle time to expiry + 8.
void on_message(const str& socket, const str& message, const ip_adr& sender, const str& transport)
{
    messages.push_back({text_of(socket), text_of(message), text_of(transport), sender});
    str text = message;
    if (text.left(8) != str("REGISTER"))
        return;
    auto c = sip_connections.find(socket);
    ASSERT_NE(c, sip_connections.end());
    for (const char* id : {"reg-b", "reg-a"})
        if (text.find(str(id)) >= 0)
            bind_loop_registration(socket, id, sender);
    if (text.find(str("Supported: outbound")) >= 0)
        sip_connection_set_outbound_flow(socket);
    str expires = text.header_value(str("Expires"), str::null, ':', str::lws);
    if (!expires.empty())
        sip_connection_raise_timeout(socket, expires.to_int() + 8);
}

void on_removal(const str& key)
{
    removed.push_back(text_of(key));
}

std::string options(const std::string& call_id)
{
    return "OPTIONS sip:a@b SIP/2.0\r\nCall-ID: " + call_id + "\r\nContent-Length: 0\r\n\r\n";
}

std::string invite_with_body()
{
    std::string sdp = "v=0\r\no=- 1 1 IN IP4 192.0.2.1\r\ns=-\r\nc=IN IP4 192.0.2.1\r\nt=0 0\r\n";
    return "INVITE sip:b@example.test SIP/2.0\r\nCall-ID: inv\r\nContent-Type: application/sdp\r\n"
           "Content-Length: " + std::to_string(sdp.size()) + "\r\n\r\n" + sdp;
}

std::string register_message(const std::string& extra)
{
    return "REGISTER sip:example.test SIP/2.0\r\nCall-ID: reg-a reg-b\r\n" + extra + "Content-Length: 0\r\n\r\n";
}

std::string bytes_text(const str& s)
{
    return std::string(s.data(), (size_t)s.length());
}

// A STUN header of the type with a length field of body_length and the id.
std::string stun_header(int type, int body_length, const std::string& id = "0123456789abcdef")
{
    std::string h;
    h += (char)(type >> 8);
    h += (char)(type & 0xff);
    h += (char)(body_length >> 8);
    h += (char)(body_length & 0xff);
    h += id;
    return h;
}

std::string tunnel_bytes(int protocol, const std::string& payload)
{
    tunnel_packet p;
    p.payload = str(payload.c_str());
    p.peer = ip_adr(string_to_ip(str("192.0.2.5")), 5070);
    p.transport = protocol;
    return bytes_text(p.encode());
}

void send_all(int s, const std::string& data)
{
    ASSERT_EQ(send(s, data.data(), data.size(), MSG_NOSIGNAL), (ssize_t)data.size());
}

// What the peer has received so far, without waiting.
std::string read_ready(int s)
{
    std::string out;
    char b[4096];
    ssize_t n;
    while ((n = recv(s, b, sizeof b, MSG_DONTWAIT)) > 0)
        out.append(b, (size_t)n);
    return out;
}

bool closed_by_peer(int s, int ms)
{
    pollfd p = {s, POLLIN, 0};
    char c;
    return poll(&p, 1, ms) == 1 && recv(s, &c, 1, MSG_PEEK) <= 0;
}

int log_count(const std::string& line)
{
    int n = 0;
    for (const std::string& l : log_capture_lines())
        n += l == line;
    return n;
}

class sip_stream_connection : public sip_loop_fixture {
protected:
    void SetUp() override
    {
        sip_loop_fixture::SetUp();
        set_log_category(0, true);
        messages.clear();
        removed.clear();
        sip_receive_test_seam.receive = on_message;
        register_event_test_seam.register_expires = on_removal;
    }
    void TearDown() override
    {
        sip_loop_fixture::TearDown();
        sip_receive_test_seam.receive = nullptr;
        access_list_reset();
    }

    std::string name_of(int s) { return "127.0.0.1:" + std::to_string(local_port(s)); }

    // Each write as a read of its own (paced), then a last message whose
    // arrival shows that everything before it was taken apart; returns the
    // messages before it.
    std::vector<std::string> deliver(int s, const std::vector<std::string>& writes)
    {
        for (const std::string& w : writes) {
            send_all(s, w);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        send_all(s, options("last"));
        EXPECT_TRUE(wait_for([] { return !messages.empty() && messages.back().message == options("last"); }));
        std::vector<std::string> out;
        srv_run_mutex.lock();
        for (size_t i = 0; i + 1 < messages.size(); i++)
            out.push_back(messages[i].message);
        srv_run_mutex.unlock();
        return out;
    }
};

struct framing_case {
    const char* name;
    std::vector<std::string> writes;
    std::vector<std::string> expected;
    std::string answer;         // bytes the peer gets back
    const char* log_line;       // a line that must be logged, or null
};

class stream_framing_cases : public sip_stream_connection, public ::testing::WithParamInterface<framing_case> {};

const std::string invite = invite_with_body();
const std::string change_request("\x00\x03\x00\x04\x00\x00\x00\x00", 8);
const std::string outbound_register = register_message("Supported: outbound\r\n");

INSTANTIATE_TEST_SUITE_P(
    cases, stream_framing_cases,
    ::testing::Values(
        framing_case{"two_messages_in_one_write_arrive_in_order", {options("1") + invite}, {options("1"), invite}, "",
                     nullptr},
        framing_case{"a_message_in_three_writes_arrives_once",
                     {invite.substr(0, 10), invite.substr(10, 60), invite.substr(70)}, {invite}, "", nullptr},
        // A blank-line keep-alive of a plain connection is no ping to answer.
        framing_case{"crlf_crlf_draws_no_answer", {options("1"), "\r\n\r\n", options("2")},
                     {options("1"), options("2")}, "", nullptr},
        framing_case{"crlf_crlf_on_an_outbound_flow_draws_one_crlf", {outbound_register, "\r\n", "\r\n", options("2")},
                     {outbound_register, options("2")}, "\r\n", nullptr},
        // The 8 bytes of the second write complete the STUN message; were they
        // left over, the message after them would arrive changed.
        framing_case{"a_stun_header_waits_for_the_length_it_states",
                     {stun_header(stun_binding_response, 8), change_request + options("1")},
                     {options("1")}, "", "STUN: Type 257 not handled"}),
    [](const ::testing::TestParamInfo<framing_case>& info) { return std::string(info.param.name); });

TEST_P(stream_framing_cases, messages_and_answers)
{
    const framing_case& c = GetParam();
    start_loop();
    int s = tcp_client(0);
    EXPECT_EQ(deliver(s, c.writes), c.expected);
    EXPECT_EQ(read_ready(s), c.answer);
    if (c.log_line) {
        EXPECT_TRUE(log_capture_has(c.log_line)) << c.log_line;
    }
    srv_run_mutex.lock();
    for (const delivered& m : messages) {
        EXPECT_EQ(m.socket, name_of(s));
        EXPECT_EQ(m.transport, "tcp");
        EXPECT_EQ(m.sender.port, local_port(s));
    }
    srv_run_mutex.unlock();
    close(s);
}

TEST_F(sip_stream_connection, a_binding_request_is_answered_with_the_peers_address)
{
    start_loop();
    int s = tcp_client(0);
    // The id holds a blank line: a header still arriving must not pass for a
    // SIP message head, nor its leading NUL for filler.
    const std::string id = "01\r\n\r\n6789abcdef";
    std::string request = stun_header(stun_binding_request, 8, id) + change_request;
    EXPECT_EQ(deliver(s, {request.substr(0, 1), request.substr(1, 11), request.substr(12)}),
              std::vector<std::string>{});
    std::string wire = read_ready(s);
    stun_message answer(str(wire.data(), (int)wire.size()));
    EXPECT_EQ(answer.type, stun_binding_response);
    EXPECT_EQ(bytes_text(answer.transaction_id), id);
    str address;
    int mapped_port = 0;
    ASSERT_TRUE(stun_extract_address(answer.attribute(stun_mapped_address), address, mapped_port));
    EXPECT_EQ(bytes_text(ip_to_string(address, false)), "127.0.0.1");
    EXPECT_EQ(mapped_port, local_port(s));
    close(s);
}

const str loopback_v4 = string_to_ip(str("127.0.0.1"));

TEST_F(sip_stream_connection, a_white_listed_peer_tunnels_sip_under_its_connection_name)
{
    access_list_set(loopback_v4, 32, 1);
    start_loop();
    int s = tcp_client(0);
    std::vector<std::string> before_last = deliver(s, {tunnel_bytes(2, options("t")), tunnel_bytes(9, options("x"))});
    EXPECT_EQ(before_last, std::vector<std::string>{options("t")});
    srv_run_mutex.lock();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].socket, "t:" + name_of(s));
    EXPECT_EQ(messages[0].transport, "tcp");
    EXPECT_EQ(bytes_text(ip_port_to_string(messages[0].sender)), "192.0.2.5:5070");
    srv_run_mutex.unlock();
    EXPECT_TRUE(log_capture_has("Unhandled tunnel protocol"));
    close(s);
}

TEST_F(sip_stream_connection, tunnel_packets_of_an_untrusted_peer_are_dropped_and_the_connection_stays)
{
    start_loop();
    int s = tcp_client(0);
    EXPECT_EQ(deliver(s, {tunnel_bytes(2, options("t"))}), std::vector<std::string>{});
    EXPECT_TRUE(log_capture_has("Tunnel packet on SIP connection " + name_of(s) +
                                " dropped: the peer is not trusted to tunnel"));
    close(s);
}

TEST_F(sip_stream_connection, a_partial_message_after_a_tunnel_packet_waits_for_its_rest)
{
    access_list_set(loopback_v4, 32, 1);
    start_loop();
    int s = tcp_client(0);
    EXPECT_EQ(deliver(s, {tunnel_bytes(1, options("t")) + invite.substr(0, 40), invite.substr(40)}),
              (std::vector<std::string>{options("t"), invite}));
    close(s);
}

TEST_F(sip_stream_connection, closing_removes_each_registration_once_in_key_order_and_leaves_nothing)
{
    start_loop();
    int s = tcp_client(0);
    deliver(s, {register_message("")});
    close(s);
    ASSERT_TRUE(wait_for([] { return sip_threads.empty(); }));
    EXPECT_EQ(get_sip_thread_count(), 0);
    srv_run_mutex.lock();
    EXPECT_EQ(removed, (std::vector<std::string>{"reg-a", "reg-b"}));
    EXPECT_EQ(sip_connection_count(), 0);
    EXPECT_EQ(sip_connection_object_count(), 0);
    srv_run_mutex.unlock();
    EXPECT_EQ(log_count("Registration reg-a closed connection, removing it"), 1);
    EXPECT_EQ(log_count("Registration reg-b closed connection, removing it"), 1);
}

// The one slow test: the 8 s of an accepted connection must pass.
TEST_F(sip_stream_connection, a_registration_keeps_an_idle_connection_past_eight_seconds)
{
    start_loop();
    int s = tcp_client(0);
    deliver(s, {register_message("Expires: 3600\r\n")});
    srv_run_mutex.lock();
    auto c = sip_connections.find(str(name_of(s).c_str()));
    ASSERT_NE(c, sip_connections.end());
    EXPECT_EQ(c->second.idle_timeout, 3608);
    srv_run_mutex.unlock();
    EXPECT_FALSE(closed_by_peer(s, 9000));
    EXPECT_FALSE(log_capture_has("SIP TCP/TLS timeout on " + name_of(s) + ", closing connection"));
    close(s);
}

class too_long_input : public sip_stream_connection, public ::testing::WithParamInterface<char> {};

INSTANTIATE_TEST_SUITE_P(bytes, too_long_input, ::testing::Values('X', '\t'),
                         [](const ::testing::TestParamInfo<char>& info) {
                             return std::string(info.param == 'X' ? "letters" : "tabs");
                         });

// No blank line in 70000 bytes; tabs are filler that no keep-alive rule takes.
TEST_P(too_long_input, ends_the_connection)
{
    start_loop();
    int s = tcp_client(0);
    send_all(s, std::string(70000, GetParam()));
    EXPECT_TRUE(closed_by_peer(s, 10000));
    EXPECT_TRUE(log_capture_has("Received too long packet"));
    str name(name_of(s).c_str());
    EXPECT_TRUE(wait_for([&] { return sip_connections.count(name) == 0; }));
    close(s);
}

}
