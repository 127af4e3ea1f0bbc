// libFuzzer target: received SIP messages from arbitrary bytes matched against
// the records of a few sent messages (a request with credentials, a final
// INVITE response, an ACK). No socket is open, so nothing leaves the process.
// Whatever arrives, every record keeps exactly one index entry, a challenge
// is answered at most once per record, and a request is never consumed while
// its stored response is still being repeated.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "fuzz/pending_packet_check.h"
#include "sip/dialog_cseqs.h"
#include "sip/pending_packets.h"
#include "sip/sip_packet.h"
#include "sip/transactions.h"

namespace {

const str call_id("fuzz-call");

sip_packet make_request(const char* method)
{
    name_addr from, to;
    from.set(str("<sip:pbx@192.0.2.1>;tag=ours"));
    to.set(str("<sip:peer@192.0.2.2>"));
    sip_packet p{str(method), from, to, call_id, str::null};
    p.request_uri.set(str("sip:peer@192.0.2.2"));
    p.destinations = str("udp 192.0.2.2 5060");
    return p;
}

void store_records()
{
    new_dialog_cseq(call_id, str("ours"));
    sip_packet invite = make_request("INVITE");
    invite.auth_user = str("user");
    invite.auth_pass = str("pass");
    send_packet(invite);
    send_packet(make_request("ACK"));
    name_addr from, to;
    from.set(str("<sip:peer@192.0.2.2>;tag=theirs"));
    to.set(str("<sip:pbx@192.0.2.1>;tag=ours"));
    sip_packet theirs{str("INVITE"), from, to, call_id, str::null};
    theirs.cseq = 1;
    theirs.vias.push_back(str("SIP/2.0/UDP 192.0.2.2:5060;branch=z9hG4bK-x"));
    send_packet(sip_packet(200, str("OK"), theirs));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384)
        return 0;
    pending_packets_clear();
    pending_packet_callids.clear();
    dialog_cseqs.clear();
    store_records();
    sip_packet received{str(data, (int)size)};
    // Most inputs would miss every record: give half of them ours.
    if (size % 2 == 0)
        received.call_id = call_id;
    size_t before = pending_packets.size();
    bool consumed = message_repetition(received);
    fuzz_check(pending_packet_index_whole());
    for (const auto& [number, record] : pending_packets)
        fuzz_check(record.message.auth_attempts <= 1);
    // Only an answered challenge adds records: an ACK and the new INVITE.
    fuzz_check(pending_packets.size() == before || (consumed && pending_packets.size() == before + 2));
    return 0;
}
