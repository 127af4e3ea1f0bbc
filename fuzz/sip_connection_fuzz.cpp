// libFuzzer target: a SIP stream connection taking apart arbitrary bytes
// (keep-alives, STUN, tunnel packets, SIP messages) read in arbitrary pieces.
// Input: byte 0 holds switches (1 outbound flow, 2 the peer white-listed so
// tunnels are delivered, 4 the receiver closes the connection at its first
// message), byte 1 seeds the piece sizes, the rest is the stream.
// Every call ends; a connection left open holds no more than the longest unit
// it may wait for; what is delivered does not depend on the pieces, except
// that a connection closed early has delivered a prefix of the rest.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_sequences.h"
#include "net/access_list.h"
#include "net/tcp.h"
#include "sip/sip_connection.h"
#include "sip/receive_filter.h"

namespace {

const int max_piece = 200;
const str connection_name("127.0.0.1:5060");

std::vector<std::string> delivered;
bool close_at_first_message = false;

void on_message(const str& socket, const str& message, const ip_adr&, const str& transport)
{
    fuzz_check(transport == str("udp") || transport == str("tcp") || transport == str("tls"));
    if (socket == connection_name)
        fuzz_check(message.length() <= sip_stream_message_limit);
    delivered.emplace_back(message.data(), (size_t)message.length());
    if (close_at_first_message)
        sip_connections.erase(connection_name);
}

// A real loopback connection, so that the peer address is known and answers
// have a socket to go to; the client end is drained after every run.
struct loopback_pair {
    TCP accepted;
    int client = -1;

    loopback_pair()
    {
        int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        bind(probe, (sockaddr*)&a, sizeof a);
        getsockname(probe, (sockaddr*)&a, &length);
        close(probe);
        tcp_listener listener;
        fuzz_check(TCP::listen(listener, ntohs(a.sin_port), str((u8)127, (u8)0, (u8)0, (u8)1)));
        client = socket(AF_INET, SOCK_STREAM, 0);
        fuzz_check(connect(client, (sockaddr*)&a, sizeof a) == 0);
        accepted.accept(listener);
        fuzz_check(accepted.descriptor() >= 0);
    }

    void drain() const
    {
        char b[65536];
        while (recv(client, b, sizeof b, MSG_DONTWAIT) > 0) {
        }
    }
};

struct run {
    std::vector<std::string> messages;
    int result = stream_open;
};

run feed(const loopback_pair& pair, const str& stream, int switches, uint32_t seed, bool whole)
{
    delivered.clear();
    close_at_first_message = (switches & 4) != 0;
    auto [entry, inserted] = sip_connections.try_emplace(connection_name, pair.accepted);
    fuzz_check(inserted);
    entry->second.name = connection_name;
    entry->second.outbound_flow = (switches & 1) != 0;
    run out;
    for (int at = 0; at < stream.length();) {
        seed = seed * 1103515245u + 12345u;
        int n = whole ? stream.length() : 1 + (int)((seed >> 16) % max_piece);
        if (n > stream.length() - at)
            n = stream.length() - at;
        auto c = sip_connections.find(connection_name);
        if (c == sip_connections.end())
            break;
        out.result = sip_connection::on_data(c->second, stream.substr(at, n));
        at += n;
        c = sip_connections.find(connection_name);
        if (out.result != stream_open || c == sip_connections.end())
            break;
        fuzz_check(c->second.buffer.length() <= tunnel_max_packet);
    }
    sip_connections.erase(connection_name);
    pair.drain();
    out.messages = delivered;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static loopback_pair pair;
    if (size < 2 || size > 200000)
        return 0;
    sip_receive_test_seam.receive = on_message;
    int switches = data[0];
    access_list_reset();
    if (switches & 2)
        access_list_set(str((u8)127, (u8)0, (u8)0, (u8)1), 32, 1);
    str stream(data + 2, (int)size - 2);
    run pieces = feed(pair, stream, switches, data[1], false);
    run whole = feed(pair, stream, switches, 0, true);
    if (pieces.result == stream_open && whole.result == stream_open)
        fuzz_check(pieces.messages == whole.messages);
    else
        fuzz_check(fuzz_is_prefix(pieces.messages, whole.messages) || fuzz_is_prefix(whole.messages, pieces.messages));
    fuzz_check(sip_connection_object_count() == 0);
    return 0;
}
