// apis/snmp_agent.cpp -- the SNMPv1 agent (see the header).
#include "apis/snmp_agent.h"

#include <climits>
#include <iterator>
#include <map>

#include "apis/ber.h"
#include "apis/snmp_counter_hooks.h"
#include "calls/call_ending.h"
#include "calls/system_events.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/encoding.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "settings/process_state.h"
#include "settings/settings.h"
#include "sip/receive_filter.h"
#include "sip/sip_socket_send.h"

snmp_counter_hooks snmp_counters = {};

namespace {

const int snmp_log = 7;
const int tag_integer = 0x02;
const int tag_oid = 0x06;
const int tag_get = 0xA0;
const int tag_response = 0xA2;
// error-status tooBig
const int snmp_too_big = 1;
// The largest payload of one UDP datagram over IPv4.
const int snmp_max_answer_bytes = 65507;

// A value of an SNMPv1 INTEGER: counters past its range stay at its top.
int64_t integer_range(int64_t value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return value;
}

bool hooked(int (*entry)(), int64_t& value)
{
    if (!entry)
        return false;
    value = entry();
    return true;
}

// A trunk row id read after the object number; false when missing or not a row.
bool read_trunk(const str& oid, int& at, int limit, str& out_id)
{
    uint32_t row = 0;
    if (!snmp_read_subid(oid, at, limit, row) || row > INT_MAX || !trunks.has_row((int)row))
        return false;
    out_id = str((int)row, 1);
    return true;
}

// The value of object n (the OID's sub-identifiers after it start at at);
// false when the object is unknown.
bool object_value(uint32_t n, const str& oid, int at, int limit, int64_t& value)
{
    str trunk;
    switch (n) {
    case 1: value = cobjs.row_count(); return true;
    case 2: value = registrations.row_count(); return true;
    case 3: value = messages.row_count(); return true;
    case 4: value = (int64_t)ended_calls_unanswered.load(std::memory_order_relaxed); return true;
    case 5: value = (int64_t)ended_calls_answered.load(std::memory_order_relaxed); return true;
    case 6: return hooked(snmp_counters.current_load, value);
    case 7: return hooked(snmp_counters.emails_sent, value);
    case 8: return hooked(snmp_counters.emails_failed, value);
    case 9: return hooked(snmp_counters.last_email_failed, value);
    case 10: value = sip_receive; return true;
    case 11: value = sip_transmit; return true;
    case 12: value = str::get_allocated_size(); return true;
    case 13: value = legs.row_count(); return true;
    case 14:
        if (!read_trunk(oid, at, limit, trunk))
            return false;
        value = legs.count_rows(column::trunk, trunk);
        return true;
    case 15:
        if (!read_trunk(oid, at, limit, trunk) || trunks.cell(trunk.to_int(), column::type) != "register")
            return false;
        value = trunks.cell(trunk.to_int(), column::status).to_int();
        return true;
    case 16: value = rtimestamp::now().seconds_since(start_time); return true;
    case 17: value = rtp_timeout_count.load(std::memory_order_relaxed); return true;
    case 18: value = call_timeout_count.load(std::memory_order_relaxed); return true;
    default: return false;
    }
}

void log_rejected(const char* text, const str& detail, const str& attachment)
{
    if (log_enabled(snmp_log, 5))
        log_message(snmp_log, 5, str::format(text, detail), attachment);
}

// The datagram in upper-case hexadecimal with the community's bytes (the
// prefix at its offset ends with them) shown as '*'.
str datagram_for_log(const str& request, int prefix_at, int prefix_length)
{
    int community_length = get_setting(setting_ip_snmp_community).length();
    str shown = request.left(prefix_at + prefix_length - community_length);
    shown.append(str('*', community_length));
    shown.append(request.substr(prefix_at + prefix_length));
    return to_hex(shown, true);
}

void log_not_snmp()
{
    if (log_enabled(snmp_log, 5))
        log_message(snmp_log, 5, "SNMP: Not a SNMP PDU (packet ignored)", str::null);
}

// Walks the binding list's content and appends the answer's bindings.
void answer_bindings(const str& request, const ber_element& list, str& bindings)
{
    int at = list.content;
    ber_element binding;
    while (at < list.end && ber_read_element(request, at, list.end, binding)) {
        at = binding.end;
        if (binding.tag != ber_tag_sequence)
            continue;
        ber_element oid;
        if (!ber_read_element(request, binding.content, binding.end, oid))
            continue;
        str element = request.substr(binding.content, oid.end - binding.content);
        if (!snmp_lookup_object(element, bindings) && log_enabled(snmp_log, 8))
            log_message(snmp_log, 8,
                        str::format("SNMP: Received unknown object identifier %s", to_hex(element, true)),
                        str::null);
    }
}

// Wrong communities per sender address (raw bytes): guessing is counted
// for the agent alone, so a manager that guesses loses its SNMP answers but
// never its SIP (the IP access list is not touched).
struct community_guesses {
    int count = 0;
    rtimestamp first;           // the first wrong community of the count
    rtimestamp listed_until;    // set: no answer before then
};
std::map<str, community_guesses> guessing_addresses;
// Spoofed senders must not grow the map without end.
const size_t guessing_address_limit = 4096;
// Slow guessing is counted too: failures are kept at least this long.
const int64_t guess_window_ms = 600000;

int64_t guess_window()
{
    int64_t period = get_setting(setting_blacklist_period).to_int();
    return period > guess_window_ms ? period : guess_window_ms;
}

bool guessing_record_expired(const community_guesses& g, const rtimestamp& now)
{
    if (!g.listed_until.is_zero())
        return !(now < g.listed_until);
    return now.ms_since(g.first) >= guess_window();
}

// True while the sender is refused for guessing.
bool guessing_address_listed(const str& adr, const rtimestamp& now)
{
    auto it = guessing_addresses.find(adr);
    if (it == guessing_addresses.end() || it->second.listed_until.is_zero())
        return false;
    if (now < it->second.listed_until)
        return true;
    guessing_addresses.erase(it);
    return false;
}

// Counts a wrong community; the one that reaches blacklist_attempts refuses
// the sender for blacklist_expires seconds (logged once).
void count_wrong_community(const ip_adr& sender, const rtimestamp& now)
{
    auto it = guessing_addresses.find(sender.adr);
    if (it != guessing_addresses.end() && guessing_record_expired(it->second, now)) {
        guessing_addresses.erase(it);
        it = guessing_addresses.end();
    }
    if (it == guessing_addresses.end()) {
        if (guessing_addresses.size() >= guessing_address_limit)
            for (auto at = guessing_addresses.begin(); at != guessing_addresses.end();)
                at = guessing_record_expired(at->second, now) ? guessing_addresses.erase(at) : std::next(at);
        if (guessing_addresses.size() >= guessing_address_limit)
            return;
        it = guessing_addresses.emplace(sender.adr, community_guesses()).first;
        it->second.first = now;
    }
    // As for the IP access list, a limit of 0 or 1 refuses at the second.
    int attempts = get_setting(setting_blacklist_attempts).to_int();
    if (++it->second.count < (attempts > 2 ? attempts : 2))
        return;
    int seconds = get_setting(setting_blacklist_expires).to_int();
    if (seconds <= 0) {
        guessing_addresses.erase(it);
        return;
    }
    it->second.listed_until = rtimestamp(now.ns + (int64_t)seconds * 1000000000);
    if (log_enabled(snmp_log, 5))
        log_message(snmp_log, 5,
                    str::format("SNMP: No answers to %s for %d s after %d wrong communities",
                                ip_to_string(sender.adr, true), seconds, it->second.count),
                    str::null);
}

}  // namespace

void snmp_reset_guessing()
{
    guessing_addresses.clear();
}

void snmp_add_binding(str& bindings, const str& oid_element, int64_t value)
{
    str content = oid_element;
    ber_append_element(content, tag_integer, snmp_encode_integer(integer_range(value)));
    ber_append_element(bindings, ber_tag_sequence, content);
}

bool snmp_lookup_object(const str& oid_element, str& bindings)
{
    ber_element oid;
    if (!ber_read_element(oid_element, 0, oid_element.length(), oid) || oid.tag != tag_oid)
        return false;
    static const uint32_t prefix[] = {43, 6, 1, 4, 1, (uint32_t)snmp_enterprise, 1};
    int at = oid.content;
    uint32_t subid = 0;
    for (uint32_t expected : prefix)
        if (!snmp_read_subid(oid_element, at, oid.end, subid) || subid != expected)
            return false;
    uint32_t n = 0;
    if (!snmp_read_subid(oid_element, at, oid.end, n) || n > (uint32_t)snmp_last_object)
        return false;
    if (n == 0) {
        if (log_enabled(snmp_log, 8))
            log_message(snmp_log, 8, str::format("SNMP: Unknown ID %d", 0), str::null);
        return true;
    }
    int64_t value = 0;
    if (!object_value(n, oid_element, at, oid.end, value))
        return false;
    snmp_add_binding(bindings, oid_element, value);
    return true;
}

// The message of a GetResponse: the request-id element, the error-status,
// error-index 0 and the bindings, after the version and community prefix.
static void snmp_wrap_response(const str& request_id, int error_status, const str& bindings, const str& prefix,
                               str& out_answer)
{
    str response = request_id;
    response.append(str((u8)tag_integer, (u8)1, (u8)error_status));
    response.append(str((u8)tag_integer, (u8)1, (u8)0));
    ber_append_element(response, ber_tag_sequence, bindings);
    str content = prefix;
    ber_append_element(content, tag_response, response);
    out_answer.clear();
    ber_append_element(out_answer, ber_tag_sequence, content);
}

bool snmp_make_answer(const str& request, const ip_adr& sender, str& out_answer)
{
    if (!ip_in_network_list(sender.adr, get_setting(setting_snmp_trusted_ip).trim(str::lws))) {
        log_rejected("SNMP: Received packet from non-trusted source %s", ip_port_to_string(sender), str::null);
        return false;
    }
    rtimestamp now = rtimestamp::now();
    if (guessing_address_listed(sender.adr, now))
        return false;
    if (request.empty())
        return false;
    ber_element message;
    if (request.at(0) != ber_tag_sequence || !ber_read_element(request, 0, request.length(), message)) {
        log_not_snmp();
        return false;
    }
    // Version 0 and the community, byte for byte.
    str community = get_setting(setting_ip_snmp_community);
    str prefix((u8)tag_integer, (u8)1, (u8)0);
    ber_append_element(prefix, ber_tag_octets, community);
    if (message.length < prefix.length() || !request.substr(message.content, prefix.length()).equals(prefix)) {
        // The community is a secret setting: the line names it masked.
        log_rejected("SNMP: Expecting SNMPv1 community %s (packet ignored)",
                     setting_value_for_log(setting_ip_snmp_community, community), str::null);
        count_wrong_community(sender, now);
        return false;
    }
    int at = message.content + prefix.length();
    ber_element pdu;
    if (at >= message.end || request.at(at) != tag_get) {
        if (log_enabled(snmp_log, 5))
            log_message(snmp_log, 5, "SNMP: Expecting GET (packet ignored)",
                        get_log_level() >= 9 ? datagram_for_log(request, message.content, prefix.length()) : str::null);
        return false;
    }
    // Request-id, error-status, error-index and the binding list.
    ber_element id, status, index, list;
    if (!ber_read_element(request, at, message.end, pdu) ||
        !ber_read_element(request, pdu.content, pdu.end, id) || id.tag != tag_integer ||
        !ber_read_element(request, id.end, pdu.end, status) ||
        !ber_read_element(request, status.end, pdu.end, index) ||
        !ber_read_element(request, index.end, pdu.end, list) || list.tag != ber_tag_sequence) {
        log_not_snmp();
        return false;
    }
    str bindings;
    answer_bindings(request, list, bindings);
    snmp_wrap_response(request.substr(pdu.content, id.end - pdu.content), 0, bindings, prefix, out_answer);
    // An answer larger than one datagram can carry: error-status tooBig,
    // error-index 0 and the request's own bindings.
    if (out_answer.length() > snmp_max_answer_bytes)
        snmp_wrap_response(request.substr(pdu.content, id.end - pdu.content), snmp_too_big,
                           request.substr(list.content, list.length), prefix, out_answer);
    return true;
}

void answer_snmp_request(UDP& socket, const str& request, const ip_adr& sender)
{
    expect_ctrl_run_mutex();
    str answer;
    if (!snmp_make_answer(request, sender, answer))
        return;
    socket.set(sender);
    socket.send(answer);
}
