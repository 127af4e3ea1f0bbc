// A SIP stream connection taking apart typical traffic: an INVITE with SDP and
// a REGISTER with CRLF keep-alives between them, read in pieces cut at random
// points (as TCP segments and TLS records fall), messages per second.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "runtime/mutex.h"
#include "sip/sip_connection.h"
#include "sip/receive_filter.h"

namespace {

struct locks_on {
    locks_on() { mutexes_disabled = false; }   // as while the threads run
} const switch_locks_on;

int64_t received = 0;

void count_message(const str&, const str&, const ip_adr&, const str&)
{
    received++;
}

std::string traffic()
{
    const std::string sdp =
        "v=0\r\no=- 123 456 IN IP4 10.0.0.1\r\ns=-\r\nc=IN IP4 10.0.0.1\r\nt=0 0\r\n"
        "m=audio 49170 RTP/AVP 0 8 101\r\na=rtpmap:0 PCMU/8000\r\na=rtpmap:8 PCMA/8000\r\n"
        "a=rtpmap:101 telephone-event/8000\r\na=fmtp:101 0-15\r\na=sendrecv\r\n";
    const std::string invite =
        "INVITE sip:bob@example.com SIP/2.0\r\nVia: SIP/2.0/TCP 10.0.0.1:5060;branch=z9hG4bK776asdhds\r\n"
        "Max-Forwards: 70\r\nTo: Bob <sip:bob@example.com>\r\nFrom: Alice <sip:alice@example.com>;tag=1928301774\r\n"
        "Call-ID: a84b4c76e66710@pc33.example.com\r\nCSeq: 314159 INVITE\r\n"
        "Contact: <sip:alice@10.0.0.1:5060;transport=tcp>\r\nContent-Type: application/sdp\r\n"
        "Content-Length: " + std::to_string(sdp.size()) + "\r\n\r\n" + sdp;
    const std::string reg =
        "REGISTER sip:example.com SIP/2.0\r\nVia: SIP/2.0/TCP 10.0.0.1:5060;branch=z9hG4bKnashds7\r\n"
        "Max-Forwards: 70\r\nTo: Alice <sip:alice@example.com>\r\nFrom: Alice <sip:alice@example.com>;tag=456248\r\n"
        "Call-ID: 843817637684230@998sdasdh09\r\nCSeq: 1826 REGISTER\r\n"
        "Contact: <sip:alice@10.0.0.1:5060;transport=tcp>;+sip.instance=\"<urn:uuid:1>\";reg-id=1\r\n"
        "Supported: outbound, path\r\nExpires: 3600\r\nContent-Length: 0\r\n\r\n";
    std::string out;
    for (int i = 0; i < 50; i++)
        out += invite + reg + "\r\n\r\n";
    return out;
}

// Random pieces of 1 to 1400 bytes, drawn once so every run reads the same.
std::vector<str> pieces(const std::string& text)
{
    std::mt19937 draw(7);
    std::vector<str> out;
    for (size_t at = 0; at < text.size();) {
        size_t n = 1 + draw() % 1400;
        if (n > text.size() - at)
            n = text.size() - at;
        out.emplace_back(text.data() + at, (int)n);
        at += n;
    }
    return out;
}

void BM_sip_connection_on_data(benchmark::State& state)
{
    const std::vector<str> input = pieces(traffic());
    sip_receive_test_seam.receive = count_message;
    const str name("10.0.0.1:5060");
    sip_connection& c = sip_connections.try_emplace(name, TCP()).first->second;
    c.name = name;
    received = 0;
    for (auto _ : state)
        for (const str& p : input)
            sip_connection::on_data(c, p);
    state.counters["messages"] = benchmark::Counter((double)received, benchmark::Counter::kIsRate);
    sip_connections.erase(name);
    sip_receive_test_seam.receive = nullptr;
}

} // namespace

BENCHMARK(BM_sip_connection_on_data);
