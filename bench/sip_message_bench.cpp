// Parse plus print of a typical INVITE (with a session description) and of a
// REGISTER, one core; the counters give messages per second and the blocks
// taken from the block allocator per message (texts and, through the global
// operator new, the lists and name-addrs alike). Also the copy of a parsed
// INVITE, as the transaction layer copies each message it sends.
#include <benchmark/benchmark.h>

#include "settings/settings.h"
#include "runtime/str_block.h"
#include "sip/sip_packet.h"

namespace {

const char* const invite_text =
    "INVITE sip:201@pbx.example.com SIP/2.0\r\n"
    "Via: SIP/2.0/UDP 192.168.1.23:5060;branch=z9hG4bK-5b2a9c71;rport\r\n"
    "Max-Forwards: 70\r\n"
    "From: \"Alice\" <sip:200@pbx.example.com>;tag=8f3a21c9\r\n"
    "To: <sip:201@pbx.example.com>\r\n"
    "Call-ID: 3c26700a5f1e-9a8b7c6d@192.168.1.23\r\n"
    "CSeq: 1 INVITE\r\n"
    "Contact: <sip:200@192.168.1.23:5060;transport=udp;line=x7kq2m>\r\n"
    "User-Agent: desk phone 4.2\r\n"
    "Allow: INVITE, ACK, CANCEL, BYE, REFER, PRACK, INFO, UPDATE, NOTIFY\r\n"
    "Supported: 100rel, replaces, norefersub\r\n"
    "Content-Type: application/sdp\r\n"
    "Content-Length: 262\r\n"
    "\r\n"
    "v=0\r\n"
    "o=- 20518 0 IN IP4 192.168.1.23\r\n"
    "s=-\r\n"
    "c=IN IP4 192.168.1.23\r\n"
    "t=0 0\r\n"
    "m=audio 49170 RTP/AVP 0 8 9 18 101\r\n"
    "a=rtpmap:0 PCMU/8000\r\n"
    "a=rtpmap:8 PCMA/8000\r\n"
    "a=rtpmap:9 G722/8000\r\n"
    "a=rtpmap:18 G729/8000\r\n"
    "a=rtpmap:101 telephone-event/8000\r\n"
    "a=fmtp:101 0-15\r\n"
    "a=ptime:20\r\n"
    "a=sendrecv\r\n";

const char* const register_text =
    "REGISTER sip:pbx.example.com SIP/2.0\r\n"
    "Via: SIP/2.0/UDP 192.168.1.23:5060;branch=z9hG4bK-77e1d0aa;rport\r\n"
    "Max-Forwards: 70\r\n"
    "From: <sip:200@pbx.example.com>;tag=51c0be33\r\n"
    "To: <sip:200@pbx.example.com>\r\n"
    "Call-ID: 1b9d2e4f-reg@192.168.1.23\r\n"
    "CSeq: 42 REGISTER\r\n"
    "Contact: <sip:200@192.168.1.23:5060;transport=udp>;+sip.instance=\"<urn:uuid:0c7d1e2f-aaaa-bbbb>\";reg-id=1\r\n"
    "Authorization: Digest username=\"200\", realm=\"pbx.example.com\", nonce=\"6a1f0e\", "
    "uri=\"sip:pbx.example.com\", response=\"0f1e2d3c4b5a69788796a5b4c3d2e1f0\", algorithm=MD5\r\n"
    "Expires: 3600\r\n"
    "User-Agent: desk phone 4.2\r\n"
    "Allow-Events: dialog, message-summary\r\n"
    "Content-Length: 0\r\n"
    "\r\n";

void parse_and_print(benchmark::State& state, const char* text)
{
    set_setting_raw(setting_short_header, "false");
    str message(text);
    const ip_adr destination(str((u8)192, (u8)168, (u8)1, (u8)23), 5060);
    const sip_transport udp(sip_transport::udp);
    uint64_t before = blocks_handed_out;
    for (auto _ : state) {
        sip_packet m(message);
        // The typed fields are read as a handler would: the URIs and tags.
        benchmark::DoNotOptimize(m.from.tag());
        benchmark::DoNotOptimize(m.request_uri.host());
        str out = m.print(destination, udp);
        benchmark::DoNotOptimize(out.length());
    }
    double blocks = (double)(blocks_handed_out - before);
    state.counters["messages_per_s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    state.counters["allocations_per_message"] = blocks / (double)state.iterations();
}

void BM_sip_parse_print_invite(benchmark::State& state)
{
    parse_and_print(state, invite_text);
}

void BM_sip_parse_print_register(benchmark::State& state)
{
    parse_and_print(state, register_text);
}

void BM_sip_parse_only_invite(benchmark::State& state)
{
    str message(invite_text);
    for (auto _ : state) {
        sip_packet m(message);
        benchmark::DoNotOptimize(m.sdps.size());
    }
}

void BM_sip_copy_invite(benchmark::State& state)
{
    sip_packet parsed{str(invite_text)};
    benchmark::DoNotOptimize(parsed.from.tag());
    benchmark::DoNotOptimize(parsed.to.tag());
    for (auto _ : state) {
        sip_packet copy = parsed;
        benchmark::DoNotOptimize(copy.vias.size());
    }
}

} // namespace

BENCHMARK(BM_sip_copy_invite);
BENCHMARK(BM_sip_parse_print_invite);
BENCHMARK(BM_sip_parse_print_register);
BENCHMARK(BM_sip_parse_only_invite);
