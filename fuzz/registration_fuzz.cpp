// libFuzzer target: REGISTER and SUBSCRIBE sequences on a few Call-IDs, from
// a few sources over UDP and TCP, through the receive filter and the request
// router into the registration store, mixed with the application's commands
// (policy found or not, answers by CSeq, new passwords) and with the store's
// timers firing early. Nothing leaves the process; the bus events are counted.
// Input: records of four bytes. Byte 0 picks the step: a request (bit 3
// SUBSCRIBE, bit 4 with the right Digest answer to the last challenge, bit 5
// a wrong one), SetRegisterPolicy, RegisterResponse, SetPassword, or the
// next timer; bytes 1 to 3 pick Call-ID, source, transport, To tag, Expires,
// Supported, Via and the commands' values. After every step each record has
// exactly one source index entry and the index names no other; once every
// record's timer has fired, nothing is left.
#include <cstddef>
#include <cstdint>

#include "corebus/registration_commands.h"
#include "fuzz/fuzz_router_wiring.h"
#include "fuzz/fuzz_check.h"
#include "net/access_list.h"
#include "registrar/register_handling.h"
#include "security/digest_response.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/dialog_cseqs.h"
#include "sip/pending_packets.h"
#include "sip/receive_filter.h"
#include "sip/request_router_hooks.h"
#include "sip/sip_connection.h"
#include "sip/transactions.h"

namespace {

const char* const call_ids[] = {"r1", "r2", "r3", "r1"};
const char* const sources[] = {"127.0.0.1", "192.0.2.9", "127.0.0.1", "2001:db8::9"};
const char* const transports[] = {"udp", "tcp"};
const char* const expires_values[] = {"", "Expires: 0\r\n", "Expires: 5\r\n", "Expires: 60\r\n"};
const char* const supported_values[] = {"", "Supported: path, outbound\r\n", "k: eventlist\r\n",
                                        "Supported: ;x, path\r\n"};
const char* const via_params[] = {"", ";rport=5062", ";received=192.0.2.1", ";rport"};
const char* const codes[] = {"", "<Code>200</Code>", "<Code>403</Code>", "<Code>503</Code>"};

str last_nonce;
int sequence = 0;

bool note_send(int, pending_packet& record, const str&)
{
    str challenge = record.message.get_header(str("WWW-Authenticate"), str::null);
    int at = challenge.find(str("nonce=\""));
    if (at >= 0)
        last_nonce = challenge.substr(at + 7, 32);
    return true;
}

void no_policy_event(const str&, const str&, const str&, const str&) {}
void no_request_event(const register_request_report&) {}
void no_rru_event(const str&, unsigned, const str&, const str&) {}
void no_expires_event(const str&) {}
void no_mail_event(const str&, const str&, const str&, const str&) {}

str make_request(const uint8_t* r)
{
    bool subscribe = r[0] & 8;
    str method = subscribe ? str("SUBSCRIBE") : str("REGISTER");
    str call_id(call_ids[r[1] & 3]);
    str text = method + str(" sip:pbx.test SIP/2.0\r\n") +
               str::format("Via: SIP/2.0/UDP 192.0.2.9:5060;branch=z9hG4bK-%d", ++sequence) +
               str(via_params[(r[2] >> 4) & 3]) + str("\r\nFrom: <sip:alice@pbx.test>;tag=f\r\nTo: <sip:alice@pbx.test>");
    if (r[1] & 32)
        text += str(";tag=t1");
    text += str("\r\nCall-ID: ") + call_id + str::format("\r\nCSeq: %d ", (int)(r[3] & 15) + 1) + method +
            str("\r\nContact: <sip:alice@192.0.2.9:5060>\r\n");
    text += str(expires_values[r[2] & 3]) + str(supported_values[(r[2] >> 2) & 3]);
    if (subscribe)
        text += str("Event: dialog;x=1\r\n");
    if (r[0] & 48) {
        str password = (r[0] & 16) ? str("secret") : str("wrong");
        str response = compute_digest_response(last_nonce, str("alice"), str("pbx.test"), password, method,
                                               str("sip:pbx.test"), str::null, str::null, str::null);
        text += str("Authorization: Digest username=\"alice\",realm=\"pbx.test\",nonce=\"") + last_nonce +
                str("\",uri=\"sip:pbx.test\",response=\"") + response + str("\",algorithm=MD5\r\n");
    }
    return text + str("Content-Length: 0\r\n\r\n");
}

void receive(const uint8_t* r)
{
    int source = (r[1] >> 2) & 3;
    ip_adr from(string_to_ip(str(sources[source])), 5060 + source);
    receive_sip_packet(str("udp:1"), make_request(r), from, str(transports[(r[1] >> 4) & 1]));
}

void command(const uint8_t* r)
{
    str call_id = str("<CallID>") + str(call_ids[r[1] & 3]) + str("</CallID>");
    switch (r[0] & 7) {
    case 4: {
        const char* found = (r[2] & 3) == 0 ? "false" : (r[2] & 3) == 1 ? "TRUE" : "true";
        soap_set_register_policy(call_id + str::format("<Found>%s</Found>", found) +
                                 str("<Realm>pbx.test</Realm><Username>alice</Username><Password>secret</Password>"));
        break;
    }
    case 5:
        soap_register_response(call_id + str::format("<CSeq>%d</CSeq>", (int)(r[3] & 15) + 1) +
                               str(codes[r[2] & 3]) + ((r[2] & 4) ? str("<Expires>60</Expires>") : str::null));
        break;
    case 6:
        soap_set_password(call_id + ((r[2] & 1) ? str("<Password>secret</Password>") : str("<Password>x</Password>")));
        break;
    default:
        // Time passes: the next timer of the SIP worker fires.
        if (!sip_thread_queue.entries.empty())
            sip_thread_queue.fire_next();
        break;
    }
}

void check_index()
{
    fuzz_check(ipadr2regs.size() == reg_ins.size());
    for (const auto& [key, record] : reg_ins) {
        fuzz_check(record.call_id == key);
        int entries = 0;
        for (const auto& [source_key, call_id] : ipadr2regs)
            if (call_id == key)
                entries++;
        fuzz_check(entries == 1);
        auto range = ipadr2regs.equal_range(registration_source_key(record.transport, record.source));
        bool found = false;
        for (auto it = range.first; it != range.second; ++it)
            found = found || it->second == key;
        fuzz_check(found);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    static bool wired = false;
    if (!wired) {
        fuzz_wire_router();
        router_event_calls.admin_email = no_mail_event;
        sip_wire_test_seam.send = note_send;
        register_event_test_seam = {no_policy_event, no_request_event, no_rru_event, no_expires_event};
        set_setting_raw(setting_blacklist_attempts, str("100000000"));
        wired = true;
    }
    access_list_reset();
    pending_packets_clear();
    pending_packet_callids.clear();
    dialog_cseqs.clear();
    last_nonce = str("00000000000000000000000000000000");
    for (size_t at = 0; at + 4 <= size; at += 4) {
        const uint8_t* r = data + at;
        if ((r[0] & 7) < 4)
            receive(r);
        else
            command(r);
        check_index();
    }
    // Every record waits for its timer: firing them leaves nothing.
    std::vector<str> keys;
    for (const auto& entry : reg_ins) {
        fuzz_check(entry.second.expiry.queue != nullptr);
        keys.push_back(entry.first);
    }
    for (const str& key : keys)
        remove_registration(key);
    fuzz_check(reg_ins.empty());
    fuzz_check(ipadr2regs.empty());
    for (const auto& [name, connection] : sip_connections)
        fuzz_check(connection.registrations.empty());
    return 0;
}
