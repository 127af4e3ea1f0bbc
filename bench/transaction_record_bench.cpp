// The memory a finished transaction keeps for the rest of its lifetime (32 s):
// the REGISTER's 401 and 200 (sent over UDP, nothing more to do but repeat
// them), our 200 to an INVITE once its ACK arrived, and our NOTIFY once its
// 200 arrived. Each row makes 5 000 such transactions through the real send
// and receive steps (sockets on the loopback, the received messages parsed
// from their texts as the receive filter does) and counts the block
// allocator's bytes in use that stay, per transaction: the record, its index
// entry and whatever texts it keeps alive (the received request's text
// included, when the record holds slices of it).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_blocks.h"
#include "settings/settings.h"
#include "sip/dialog_cseqs.h"
#include "sip/pending_packets.h"
#include "sip/request_router.h"
#include "sip/sip_ports.h"
#include "sip/transactions.h"
#include "tests/common/ports.h"
#include "tests/sip/sip_ports_util.h"

namespace {

// Measures memory, not speed: measure() notes the allocator's bytes in use, runs one of the make
// functions 5000 times and divides the growth by that number. A make function builds a message
// text with its own index in it, parses it through received(), and sends the answer or request
// through the stack; for INVITE and NOTIFY it then passes the closing ACK or 200 to
// message_repetition. Its own packets are gone when it returns, so what still counts is what the
// stack holds on to. The sockets are opened once and shared by the four benchmarks.
const int transactions = 5000;
int peer_port = 0;
// Stays -1 until open_sockets has run, which is how a second call knows that there is nothing to
// do.
int peer_fd = -1;

// Stands in the stack's test hook, so that a response handed to it goes no further.
void ignore_response(const sip_packet&)
{
}

// Runs before and after each count. The passes use the same indexes and so the same Call-IDs,
// which records left from an earlier pass would already hold.
void forget_records()
{
    pending_packets_clear();
    pending_packet_callids.clear();
    dialog_cseqs.clear();
}

void open_sockets()
{
    if (peer_fd >= 0)
        return;
    set_setting_raw(setting_short_header, "false");
    open_sip_ports_on("127.0.0.1:" + std::to_string(free_sip_port()), std::to_string(free_sip_port()),
                      std::to_string(free_sip_port()));
    // This port also goes into the Via lines, the packets' peer address and the NOTIFY's
    // destination, so what the stack sends ends up in this socket.
    peer_port = free_sip_port();
    peer_fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = loopback_address(peer_port);
    bind(peer_fd, (sockaddr*)&a, sizeof a);
    sip_stack_test_seam.travel_backward = &ignore_response;
}

// Empties the peer's socket, so that sends never meet a full buffer.
void drain_peer()
{
    while (!udp_receive(peer_fd, 0).empty()) {
    }
}

// The index keeps the branches apart, so each request is a transaction of its own: 7 gives
// z9hG4bK-7a77e1d0.
std::string peer_via(int i)
{
    return "Via: SIP/2.0/UDP 127.0.0.1:" + std::to_string(peer_port) + ";branch=z9hG4bK-" + std::to_string(i) +
           "a77e1d0;rport\r\n";
}

// A message from the peer as the receive filter hands it on.
sip_packet received(const std::string& text)
{
    sip_packet p{str(text.data(), (int)text.size())};
    // The text can't tell where a message came from, so address, transport and socket are filled
    // in by hand. The socket is the first open UDP port, which means open_sockets must have run
    // before.
    p.peer = ip_adr(string_to_ip(str("127.0.0.1")), peer_port);
    p.transport = sip_transport(sip_transport::udp);
    p.socket = sip_udp_ports.begin()->first;
    return p;
}

std::string register_text(int i)
{
    return "REGISTER sip:localhost SIP/2.0\r\n" + peer_via(i) +
           "Max-Forwards: 70\r\n"
           "From: <sip:" + std::to_string(100000 + i) + "@localhost>;tag=51c0be33-" + std::to_string(i) +
           "\r\n"
           "To: <sip:" + std::to_string(100000 + i) + "@localhost>\r\n"
           "Call-ID: " + std::to_string(i) + "-reg-1b9d2e4f@127.0.0.1\r\n"
           "CSeq: 1 REGISTER\r\n"
           "Contact: <sip:" + std::to_string(100000 + i) + "@127.0.0.1:5070;transport=udp>\r\n"
           "Expires: 60\r\n"
           "User-Agent: sipp\r\n"
           "Content-Length: 0\r\n\r\n";
}

// The lines of the peer's call i after the start line, up to the CSeq.
std::string call_lines(int i, const std::string& to, const std::string& cseq)
{
    return peer_via(i) + "Max-Forwards: 70\r\nFrom: <sip:201@localhost>;tag=8f3a21c9-" + std::to_string(i) +
           "\r\nTo: " + to + "\r\nCall-ID: " + std::to_string(i) + "-inv-3c26700a5f1e@127.0.0.1\r\nCSeq: " + cseq +
           "\r\n";
}

std::string invite_text(int i)
{
    std::string sdp = "v=0\r\no=- 20518 0 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                      "m=audio 49170 RTP/AVP 0 8 101\r\na=rtpmap:0 PCMU/8000\r\na=rtpmap:8 PCMA/8000\r\n"
                      "a=rtpmap:101 telephone-event/8000\r\na=fmtp:101 0-15\r\na=ptime:20\r\na=sendrecv\r\n";
    // The length is taken from the SDP itself, so the body can be edited without touching the
    // header.
    return "INVITE sip:202@localhost SIP/2.0\r\n" + call_lines(i, "<sip:202@localhost>", "1 INVITE") +
           "Contact: <sip:201@127.0.0.1:5070>\r\nContent-Type: application/sdp\r\nContent-Length: " +
           std::to_string(sdp.size()) + "\r\n\r\n" + sdp;
}

std::string ack_text(int i)
{
    // The To tag must be the one answer_invite sets on its 200, and the CSeq number that of the
    // INVITE, for the ACK to belong to that call.
    return "ACK sip:202@127.0.0.1 SIP/2.0\r\n" + call_lines(i, "<sip:202@localhost>;tag=ourtag", "1 ACK") +
           "Content-Length: 0\r\n\r\n";
}

void answer_register(int i, int code)
{
    // The parsed request lives only until this function returns; its text stays in memory after
    // that only if the record holds slices of it.
    sip_packet request = received(register_text(i));
    // Any code other than 401 gets the 200.
    if (code == 401) {
        sip_packet challenge(401, str("Unauthorized"), request);
        challenge.to.set_tag(str("ourtag"));
        challenge.add_header(str("WWW-Authenticate"),
                             str("Digest realm=\"localhost\", nonce=\"5f0e1d2c3b4a59687766554433221100\", "
                                 "algorithm=MD5, qop=\"auth\""));
        send_packet(challenge);
        return;
    }
    sip_packet ok(200, str("OK"), request);
    ok.to.set_tag(str("ourtag"));
    std::string contact = "<sip:" + std::to_string(100000 + i) + "@127.0.0.1:5070;transport=udp>;expires=60";
    ok.add_header(str("Contact"), str(contact.c_str()));
    ok.add_header(str("Date"), str("Mon, 14 Dec 2026 05:30:00 GMT"));
    send_packet(ok);
}

void answer_invite(int i)
{
    sip_packet invite = received(invite_text(i));
    sip_packet ok(200, str("OK"), invite);
    ok.to.set_tag(str("ourtag"));
    ok.add_header(str("Contact"), str("<sip:202@127.0.0.1:5060>"));
    ok.content_type = str("application/sdp");
    ok.bodies.push_back(str("v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                            "m=audio 40000 RTP/AVP 0 101\r\na=rtpmap:0 PCMU/8000\r\n"
                            "a=rtpmap:101 telephone-event/8000\r\na=fmtp:101 0-15\r\na=ptime:20\r\n"));
    send_packet(ok);
    // The ACK can only come after the send, because it closes the record which that send created.
    sip_packet ack = received(ack_text(i));
    message_repetition(ack);
}

name_addr party(const char* text)
{
    name_addr a;
    a.set(str(text));
    return a;
}

// Our NOTIFY of a dialog document to the peer, and the peer's 200 to it.
void notify_and_answer(int i)
{
    std::string call_id = std::to_string(i) + "-sub-77aa@127.0.0.1";
    sip_packet notify{str("NOTIFY"), party("<sip:201@localhost>;tag=notifytag"), party("<sip:203@localhost>;tag=watcher"),
                      str(call_id.c_str()), str::null};
    notify.request_uri.set(str(("sip:203@127.0.0.1:" + std::to_string(peer_port)).c_str()));
    // Gives the peer's address outright as transport, host and port.
    notify.destinations = str(("udp 127.0.0.1 " + std::to_string(peer_port)).c_str());
    notify.add_header(str("Event"), str("dialog"));
    notify.add_header(str("Subscription-State"), str("active;expires=3600"));
    notify.content_type = str("application/dialog-info+xml");
    std::string body = "<?xml version=\"1.0\"?>\r\n<dialog-info xmlns=\"urn:ietf:params:xml:ns:dialog-info\" "
                       "version=\"" + std::to_string(i) + "\" state=\"full\" entity=\"sip:201@localhost\">\r\n";
    // Three dialogs give the body some length, so that a record keeping the text shows up clearly
    // in the bytes.
    for (int d = 0; d < 3; d++)
        body += "<dialog id=\"d" + std::to_string(d) + "\" call-id=\"c" + std::to_string(d) +
                "\" direction=\"initiator\"><state>confirmed</state><local><identity>sip:201@localhost</identity>"
                "<target uri=\"sip:201@127.0.0.1\"/></local><remote><identity>sip:202@localhost</identity>"
                "</remote></dialog>\r\n";
    body += "</dialog-info>\r\n";
    notify.bodies.push_back(str(body.data(), (int)body.size()));
    send_packet(notify);
    // The NOTIFY was built without a CSeq of its own, so the number is read back from the index
    // entry found by its Call-ID. With no entry the answer carries 0.
    auto range = pending_packet_callids.equal_range(transaction_call_id(str(call_id.c_str())));
    uint32_t cseq = range.first == range.second ? 0 : range.first->first.cseq;
    // The Via is the same in every answer, so only Call-ID and CSeq tell which NOTIFY it is for.
    std::string answer = "SIP/2.0 200 OK\r\nVia: SIP/2.0/UDP 127.0.0.1:5060;branch=z9hG4bK-x;rport=5060\r\n"
                         "From: <sip:201@localhost>;tag=notifytag\r\nTo: <sip:203@localhost>;tag=watcher\r\n"
                         "Call-ID: " + call_id + "\r\nCSeq: " + std::to_string(cseq) +
                         " NOTIFY\r\nContent-Length: 0\r\n\r\n";
    sip_packet response = received(answer);
    message_repetition(response);
}

void measure(benchmark::State& state, void (*make)(int i))
{
    open_sockets();
    for (auto _ : state) {
        forget_records();
        drain_peer();
        // Taken after the clearing, so that neither old records nor the opening of the sockets
        // count.
        double before = block_bytes_in_use();
        for (int i = 0; i < transactions; i++) {
            make(i);
            // Drains after indexes 63, 127 and so on, 78 times in 5000; the datagrams of the last
            // 8 transactions wait for the next pass's drain.
            if (i % 64 == 63)
                drain_peer();
        }
        // Read while the records still exist. Growth of 10 000 000 bytes would give 2000 per
        // record. Each pass overwrites the counter, so the last one is reported.
        state.counters["bytes_per_record"] = (block_bytes_in_use() - before) / transactions;
        // Counts unfinished records too. At one record per transaction it reads 5000; a lower
        // number means the bytes were divided by transactions that left nothing.
        state.counters["records"] = (double)(pending_packets.size() + finished_packets.size());
        forget_records();
    }
}

void BM_finished_record_register_401(benchmark::State& state)
{
    // The lambda captures nothing, so it converts to the plain function pointer that measure
    // takes.
    measure(state, [](int i) { answer_register(i, 401); });
}

void BM_finished_record_register_200(benchmark::State& state)
{
    measure(state, [](int i) { answer_register(i, 200); });
}

void BM_finished_record_invite_200_after_ack(benchmark::State& state)
{
    measure(state, answer_invite);
}

void BM_finished_record_notify_after_200(benchmark::State& state)
{
    measure(state, notify_and_answer);
}

} // namespace

// Three fixed passes are enough, since the result is a byte count and needs no long timing run.
BENCHMARK(BM_finished_record_register_401)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_finished_record_register_200)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_finished_record_invite_200_after_ack)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_finished_record_notify_after_200)->Iterations(3)->Unit(benchmark::kMillisecond);
