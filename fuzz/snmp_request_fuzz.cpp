// libFuzzer target: datagrams to the SNMP agent from a trusted manager. The
// agent answers through a real UDP socket on the loopback to a second one
// that records what arrives: an answer comes exactly when the checks pass,
// it is one well-formed GetResponse message that fills the datagram, and it
// carries the community, request-id and OIDs of the one snmp_make_answer
// makes (values such as the allocator's size may move between the two).
#include <cstddef>
#include <cstdint>

#include "apis/ber.h"
#include "apis/snmp_agent.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"
#include "settings/settings.h"

namespace {

UDP agent_socket, manager_socket;
ip_adr manager;

void set_up()
{
    if (!fuzz_enter_scratch_directory("snmp_request_fuzz"))
        return;
    load_table_schema();
    str loopback("\x7f\x00\x00\x01", 4);
    fuzz_check(agent_socket.open(0, loopback, false) && manager_socket.open(0, loopback, false));
    manager = ip_adr(loopback, manager_socket.get_port());
    set_setting_raw(setting_snmp_trusted_ip, str("127.0.0.1"));
    set_setting_raw(setting_ip_snmp_community, str("tocsin"));
    // Trunk row 3 of the register type with one leg, for objects 14 and 15.
    int trunk = trunks.new_row(false);
    trunks.set(trunk, "type", "register", false, false);
    trunks.set(trunk, "status", "2", false, false);
    int leg = legs.new_row(false);
    legs.set(leg, "trunk", str(trunk, 1), false, false);
}

// The GetResponse's shape: message, version, community, PDU, request-id,
// error-status, error-index, the list and its bindings, each ending where
// its container does. Returns the community, the request-id element and the
// OID elements of the bindings.
str check_answer(const str& answer)
{
    ber_element message, version, community, pdu, id, status, index, list;
    fuzz_check(ber_read_element(answer, 0, answer.length(), message) && message.tag == 0x30 &&
               message.end == answer.length());
    fuzz_check(ber_read_element(answer, message.content, message.end, version) && version.tag == 0x02);
    fuzz_check(ber_read_element(answer, version.end, message.end, community) && community.tag == 0x04);
    fuzz_check(ber_read_element(answer, community.end, message.end, pdu) && pdu.tag == 0xA2 &&
               pdu.end == message.end);
    fuzz_check(ber_read_element(answer, pdu.content, pdu.end, id) && id.tag == 0x02);
    fuzz_check(ber_read_element(answer, id.end, pdu.end, status) && status.length == 1);
    fuzz_check(ber_read_element(answer, status.end, pdu.end, index) && index.length == 1);
    fuzz_check(ber_read_element(answer, index.end, pdu.end, list) && list.tag == 0x30 && list.end == pdu.end);
    str summary = answer.substr(community.content, community.length);
    summary.append(answer.substr(pdu.content, id.end - pdu.content));
    for (int at = list.content; at < list.end;) {
        ber_element binding, oid, value;
        fuzz_check(ber_read_element(answer, at, list.end, binding) && binding.tag == 0x30);
        fuzz_check(ber_read_element(answer, binding.content, binding.end, oid) && oid.tag == 0x06);
        fuzz_check(ber_read_element(answer, oid.end, binding.end, value) && value.tag == 0x02 &&
                   value.end == binding.end && value.length >= 1 && value.length <= 4);
        summary.append(answer.substr(binding.content, oid.end - binding.content));
        at = binding.end;
    }
    return summary;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    set_up();
    // Each input starts with no wrong communities counted against the manager.
    snmp_reset_guessing();
    str request(data, (int)size);
    str expected;
    bool answered = snmp_make_answer(request, manager, expected);
    answer_snmp_request(agent_socket, request, manager);
    str received;
    ip_adr from;
    manager_socket.receive(received, from);
    fuzz_check(received.empty() == !answered);
    if (!answered)
        return 0;
    fuzz_check(from.port == agent_socket.get_port());
    fuzz_check(check_answer(received) == check_answer(expected));
    return 0;
}
