// libFuzzer target: sequences of SIP requests on a few Call-IDs through the
// receive filter into the request router, with the call ports and the
// registration store of the daemon (whose questions nobody answers here;
// registration_fuzz plays the application), so that loops, joined INVITEs,
// CANCELs and BYEs on ports, registrations and their requests, MESSAGE
// challenges and the admission limits all run. Nothing leaves the process:
// every send is taken off the wire by the transactions' test seam.
// Input: byte 0 picks whether the call ports take their requests (an INVITE
// keeps its port until a BYE or a refused ACK) or refuse them as the daemon
// does until the INVITE processing exists, the INVITE rate limit and the CPU
// load; then records of six bytes (method, Call-ID and From tag, To tag,
// headers, source and transport, length of extra text) followed by that many
// bytes of header text. Whatever arrives, no port stays allocated once every
// remaining dialog was sent its BYE.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_router_wiring.h"
#include "fuzz/fuzz_check.h"
#include "media/call_port.h"
#include "net/access_list.h"
#include "runtime/protocol_words.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/dialog_cseqs.h"
#include "sip/pending_packets.h"
#include "sip/receive_filter.h"
#include "sip/request_router_hooks.h"
#include "sip/sip_words.h"
#include "sip/transactions.h"
#include "registrar/register_handling.h"

namespace {

const char* const methods[] = {"INVITE",  "ACK",     "CANCEL", "BYE",  "OPTIONS", "REGISTER", "SUBSCRIBE", "NOTIFY",
                               "MESSAGE", "INFO",    "UPDATE", "PRACK", "REFER",  "PUBLISH",  "FROB",      "INVITE"};
const char* const call_ids[] = {"c1", "c2", "c3", "c1"};
const char* const from_tags[] = {"f1", "f2", "", "f1"};
const char* const sources[] = {"127.0.0.1", "192.0.2.9", "2001:db8::9", "127.0.0.1"};
const char* const transports[] = {"udp", "tcp", "tls", "udp"};
const char* const contacts[] = {"", "Contact: <sip:a@192.0.2.9>\r\n", "Contact: <sip:a@h>, <sip:b@h>\r\n",
                                "Contact: *\r\n", "Contact: <tel:+1555>\r\n", "Contact: <sips:a@h>\r\n",
                                "Contact: <sip:a@192.0.2.9>\r\n", "Contact: <sip:a@192.0.2.9>\r\n"};

int fuzz_load = 0;
bool ports_take_requests = false;
int sequence = 0;

bool swallow_send(int, pending_packet&, const str&)
{
    return true;
}

// The bus has no reader here: its events would only pile up.
void no_hangup_event(int, const str&, const str&) {}
void no_mail_event(const str&, const str&, const str&, const str&) {}
void no_message_event(const str&, const str&, const str&, const str&, const str&, const str&) {}
void no_policy_event(const str&, const str&, const str&, const str&) {}
void no_request_event(const register_request_report&) {}
void no_rru_event(const str&, unsigned, const str&, const str&) {}
void no_expires_event(const str&) {}

int load_of_input()
{
    return fuzz_load;
}

// As a call port would: an INVITE is answered 180 and keeps its port, a
// refusal leaves the port for its ACK.
void take_request(int slot, sip_packet& request)
{
    if (request.method == m_ack)
        return;
    if (request.method == m_invite) {
        call_ports[slot].state_code = request.cseq % 2 ? 180 : 486;
        send_packet(sip_packet(call_ports[slot].state_code, str("Answer"), request));
        return;
    }
    send_packet(sip_packet(200, c_ok, request));
}

// A local tag of a port of the Call-ID, or a made-up one when none exists.
str port_tag(const str& call_id)
{
    auto it = call_port_map.find(call_id);
    return it == call_port_map.end() ? str("nope") : call_ports[it->second].local_party.tag();
}

void receive(const str& text, int source, int transport)
{
    ip_adr from(string_to_ip(str(sources[source])), 5060 + source);
    receive_sip_packet(str("udp:1"), text, from, str(transports[transport]));
}

str make_request(const uint8_t* r, const str& extra)
{
    str method(methods[r[0] & 15]);
    str call_id(call_ids[r[1] & 3]);
    str from_tag(from_tags[(r[1] >> 2) & 3]);
    str to = str("To: <sip:pbx.test>");
    switch (r[2] & 3) {
    case 1: to += str(";tag=") + port_tag(call_id); break;
    case 2: to += str(";tag=gone"); break;
    default: break;
    }
    str via = (r[3] & 8) ? str::null : str::format("Via: SIP/2.0/UDP 192.0.2.9:5060;branch=z9hG4bK-%d\r\n", ++sequence);
    str text = method + str(" sip:pbx.test SIP/2.0\r\n") + via + str("From: <sip:peer@192.0.2.9>");
    if (!from_tag.empty())
        text += str(";tag=") + from_tag;
    text += str("\r\n") + to + str("\r\nCall-ID: ") + call_id +
            str::format("\r\nCSeq: %d ", (int)(r[2] >> 2)) + ((r[3] & 16) ? str("INVITE") : method) + str("\r\n");
    text += str(contacts[r[3] & 7]);
    if (r[3] & 32)
        text += str("Content-Type: x-pbx-config\r\n");
    if (r[3] & 64)
        text += str("Event: ua-profile\r\n");
    if (r[3] & 128)
        text += str("P-Preferred-Identity: <sip:peer@192.0.2.9>\r\n");
    return text + extra + str("Content-Length: 0\r\n\r\n");
}

// Ends every dialog that still has a port, as its caller would with a BYE.
void end_remaining_dialogs()
{
    // Ports may share a Call-ID and a tag, so a BYE may end another port of
    // the dialog than the one it was made for: go on while BYEs end ports.
    size_t before = call_port_map.size() + 1;
    while (!call_port_map.empty() && call_port_map.size() < before) {
        before = call_port_map.size();
        std::multimap<str, int> open = call_port_map;
        for (const auto& [call_id, slot] : open) {
            const call_port& port = call_ports[slot];
            // A CSeq of its own: the same CSeq of the Call-ID would be a repetition.
            ++sequence;
            str text = str::format("BYE sip:pbx.test SIP/2.0\r\nVia: SIP/2.0/UDP 192.0.2.9:5060;branch=z9hG4bK-end%d\r\n"
                                   "From: <sip:peer@192.0.2.9>;tag=%s\r\nTo: <sip:pbx.test>;tag=%s\r\nCall-ID: %s\r\n"
                                   "CSeq: %d BYE\r\nContent-Length: 0\r\n\r\n",
                                   sequence, port.remote_party.tag(), port.local_party.tag(), call_id, 1000 + sequence);
            receive(text, 1, 0);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 8192)
        return 0;
    static bool wired = false;
    if (!wired) {
        fuzz_wire_router();
        router_load_calls.current_load = load_of_input;
        router_event_calls = {no_hangup_event, no_mail_event, no_message_event};
        sip_wire_test_seam.send = swallow_send;
        register_event_test_seam = {no_policy_event, no_request_event, no_rru_event, no_expires_event};
        set_setting_raw(setting_allow_empty_passwords, str("true"));
        // Many refusals from one source must not black-list it before its BYEs.
        set_setting_raw(setting_blacklist_attempts, str("100000000"));
        wired = true;
    }
    ports_take_requests = data[0] & 1;
    router_port_calls.process_request = ports_take_requests ? take_request : nullptr;
    set_setting_raw(setting_max_udp_invite, str((data[0] & 2) ? "2" : "0"));
    fuzz_load = (data[0] & 4) ? 90 : 10;
    set_setting_raw(setting_loop_detection, str((data[0] & 8) ? "false" : "true"));
    access_list_reset();
    pending_packets_clear();
    pending_packet_callids.clear();
    dialog_cseqs.clear();
    reg_ins.clear();
    ipadr2regs.clear();
    size_t at = 1;
    while (at + 6 <= size) {
        const uint8_t* r = data + at;
        size_t extra_length = r[5] & 63;
        at += 6;
        if (at + extra_length > size)
            extra_length = size - at;
        str extra(data + at, (int)extra_length);
        at += extra_length;
        receive(make_request(r, extra), (r[4] >> 2) & 3, r[4] & 3);
        // Without the ports' own handling no request may leave a port behind.
        if (!ports_take_requests)
            fuzz_check(call_port_map.empty());
    }
    end_remaining_dialogs();
    fuzz_check(call_port_map.empty());
    for (int slot = 0; slot < call_port_slots; slot++)
        fuzz_check(call_port::is_free(call_ports[slot]));
    return 0;
}
