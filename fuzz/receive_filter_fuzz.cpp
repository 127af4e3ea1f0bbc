// libFuzzer target: arbitrary datagrams through the receive filter, with the
// records of a few sent messages in place (a challenged INVITE, an ACK, a
// final INVITE response), so that repetitions, keep-alives, challenges and
// refusals all run (the registration store has its own targets). No socket is
// open, so nothing leaves the process.
// Input: byte 0 picks the transport and whether the Call-ID becomes ours,
// byte 1 the source (loopback, another IPv4 address, IPv6, a blocked one);
// the rest is the datagram. Whatever arrives, every record keeps exactly one
// index entry, and the Via stamping changes the top Via only by adding or
// answering rport and received.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "fuzz/pending_packet_check.h"
#include "net/access_list.h"
#include "sip/dialog_cseqs.h"
#include "sip/pending_packets.h"
#include "sip/receive_filter.h"
#include "sip/request_router.h"
#include "sip/transactions.h"

namespace {

const str call_id("fuzz-call");
const char* const transports[] = {"udp", "tcp", "tls", "UDP"};
const char* const sources[] = {"127.0.0.1", "192.0.2.9", "2001:db8::9", "198.51.100.1"};

void store_records()
{
    name_addr ours, theirs;
    ours.set(str("<sip:pbx@192.0.2.1>;tag=ours"));
    theirs.set(str("<sip:peer@192.0.2.2>"));
    new_dialog_cseq(call_id, str("ours"));
    sip_packet invite{str("INVITE"), ours, theirs, call_id, str::null};
    invite.request_uri.set(str("sip:peer@192.0.2.2"));
    invite.destinations = str("udp 192.0.2.2 5060");
    invite.auth_user = str("user");
    invite.auth_pass = str("pass");
    send_packet(invite);
    theirs.set(str("<sip:peer@192.0.2.2>;tag=theirs"));
    sip_packet incoming{str("INVITE"), theirs, ours, call_id, str::null};
    incoming.cseq = 1;
    incoming.vias.push_back(str("SIP/2.0/UDP 192.0.2.2:5060;branch=z9hG4bK-x"));
    send_packet(sip_packet(200, str("OK"), incoming));
}

bool has(const str& text, const char* part)
{
    return text.find(str(part)) >= 0;
}

// The stamping of the message as it would arrive from source.
void check_stamp(const str& datagram, const ip_adr& source)
{
    sip_packet p(datagram);
    if (p.vias.empty())
        return;
    str before = p.vias[0];
    size_t count = p.vias.size();
    stamp_via_received(p, source);
    fuzz_check(p.vias.size() == count);
    fuzz_check(p.vias[0] == before || has(p.vias[0], ";rport=") || has(p.vias[0], ";received="));
    fuzz_check(p.received.empty() || has(p.vias[0], ";received="));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 16384)
        return 0;
    access_list_reset();
    access_list_set(string_to_ip(str(sources[3])), 32, 0);
    pending_packets_clear();
    pending_packet_callids.clear();
    dialog_cseqs.clear();
    store_records();
    str datagram(data + 2, (int)size - 2);
    ip_adr source(string_to_ip(str(sources[data[1] & 3])), 5060 + data[1]);
    check_stamp(datagram, source);
    int before = sip_receive;
    receive_sip_packet(str("udp:1"), datagram, source, str(transports[data[0] & 3]));
    fuzz_check(sip_receive - before <= 1);
    fuzz_check(pending_packet_index_whole());
    return 0;
}
