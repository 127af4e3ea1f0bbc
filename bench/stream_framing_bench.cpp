// Framing throughput: cut_complete_message through a connection's framer on a
// stream of typical SIP messages, read in 1400-byte pieces.
#include <benchmark/benchmark.h>

#include <string>

#include "net/stream_framing.h"
#include "runtime/mutex.h"

namespace {

// The constant below is built during static initialization, so the flag is cleared before main
// starts a benchmark.
struct locks_on {
    locks_on() { mutexes_disabled = false; }   // as while the threads run
} const switch_locks_on;

std::string sip_stream()
{
    const std::string sdp =
        "v=0\r\no=- 123 456 IN IP4 10.0.0.1\r\ns=-\r\nc=IN IP4 10.0.0.1\r\nt=0 0\r\n"
        "m=audio 49170 RTP/AVP 0 8 101\r\na=rtpmap:0 PCMU/8000\r\na=rtpmap:8 PCMA/8000\r\n"
        "a=rtpmap:101 telephone-event/8000\r\na=fmtp:101 0-15\r\na=sendrecv\r\n";
    const std::string common =
        "Via: SIP/2.0/TCP 10.0.0.1:5060;branch=z9hG4bK776asdhds\r\n"
        "Max-Forwards: 70\r\nTo: Bob <sip:bob@example.com>\r\n"
        "From: Alice <sip:alice@example.com>;tag=1928301774\r\n"
        "Call-ID: a84b4c76e66710@pc33.example.com\r\nCSeq: 314159 INVITE\r\n"
        "Contact: <sip:alice@10.0.0.1:5060;transport=tcp>\r\n"
        "User-Agent: bench\r\nAllow: INVITE, ACK, CANCEL, BYE, OPTIONS, REFER, NOTIFY\r\n";
    // Content-Length is taken from the body itself, so editing the SDP text cannot put the framing
    // out of step.
    std::string invite = "INVITE sip:bob@example.com SIP/2.0\r\n" + common +
                         "Content-Type: application/sdp\r\nContent-Length: " + std::to_string(sdp.size()) +
                         "\r\n\r\n" + sdp;
    std::string ok = "SIP/2.0 200 OK\r\n" + common + "Content-Length: 0\r\n\r\n";
    std::string stream;
    // 100 rounds give 200 messages: one with a body, one without, then two blank lines that the
    // framing has to pass over before the next INVITE.
    for (int i = 0; i < 100; i++)
        stream += invite + ok + "\r\n\r\n";
    return stream;
}

void BM_stream_framing(benchmark::State& state)
{
    const std::string text = sip_stream();
    const str stream(text.data(), (int)text.size());
    int64_t messages = 0;
    for (auto _ : state) {
        // A new framer for each pass keeps leftovers of the previous pass out; building it is part
        // of the measured time.
        message_framer f(65536, true);
        str m;
        // The step ignores message borders, so a message may be split over two pieces. The last
        // substr may ask for more than is left and relies on being cut at the end of the text.
        for (int at = 0; at < stream.length(); at += 1400) {
            message_framer_push(f, stream.substr(at, 1400));
            // One piece can complete several messages or none, so the framer is drained before the
            // next push.
            while (message_framer_next(f, m) == frame_complete)
                messages++;
        }
    }
    state.SetBytesProcessed((int64_t)state.iterations() * stream.length());
    // kIsRate divides the total by the elapsed time, which reports messages per second.
    state.counters["messages"] = benchmark::Counter((double)messages, benchmark::Counter::kIsRate);
}

// The framing functions alone on a buffer that holds the whole stream.
void BM_cut_complete_message(benchmark::State& state)
{
    const std::string text = sip_stream();
    const str stream(text.data(), (int)text.size());
    for (auto _ : state) {
        str rest = stream;
        str m;
        // The length of m does not count the blanks before it, so both are added: 4 blank bytes
        // and a 400-byte message move rest on by 404. Any result other than frame_complete, as at
        // the end of the stream, stops the loop.
        while (cut_complete_message(rest, true, 65536, m) == frame_complete)
            rest = rest.substr(skip_blanks(rest) + m.length());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * stream.length());
}

} // namespace

BENCHMARK(BM_stream_framing);
BENCHMARK(BM_cut_complete_message);
