// calls/leg_hangup.cpp -- ordering the core to end legs, and bridging the
// leg that won a race with the caller.
#include "accounts/extension_fields.h"
#include "calls/call_ending.h"
#include "calls/calls.h"
#include "calls/command_builders.h"
#include "calls/hunt_script_hooks.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "calls/acd_script_hooks.h"

#include <map>
#include <utility>

namespace {

const str state_terminated = "terminated";
const str reason_busy_here = "Busy Here";
const str reason_request_terminated = "Request Terminated";
const str reason_ok = "Ok";
const str type_acd = "acd";
const str type_hunt = "hunt";
const char* const in_call_code_columns[] = {"record_start", "park_call", "end_call"};

// SetDialogState with nothing but the state code, reason and DTMF flag.
void send_state(int leg, const str& bus_id, int code, const str& reason, bool analyse_dtmf)
{
    sns_set_dialog_state(leg, bus_id, str(), false, false, false, str(), analyse_dtmf, code, reason, str(), false);
}

int leg_extension(int leg)
{
    return leg == 0 ? 0 : legs.get(leg, column::ext).to_int();
}

// Legs ended before the core named their port: SIP Call-ID -> the end's code
// and reason. An answer can come while the StartDialogs of the other phones
// still wait in the command queue; without this their phones would ring on.
// Bounded: a StartDialog the core refused never names a port.
std::map<str, std::pair<int, str>> ends_before_port;
const size_t ends_before_port_limit = 1024;

}  // namespace

void end_leg_on_its_port(int leg, const str& sip_call_id, const str& port)
{
    auto it = ends_before_port.find(sip_call_id);
    if (it == ends_before_port.end())
        return;
    std::pair<int, str> end = it->second;
    ends_before_port.erase(it);
    send_state(leg, port, end.first, end.second, false);
}

void hangup_leg(int call_object, int leg, int code, const str& reason)
{
    // A set on a missing row would create it: a leg already gone stays gone.
    if (!legs.has_row(leg) || legs.get(leg, column::state) == state_terminated)
        return;
    str port = legs.get(leg, column::id);
    if (!port.empty())
        send_state(leg, port, code, reason, false);
    else if (ends_before_port.size() < ends_before_port_limit)
        ends_before_port[legs.get(leg, column::cid)] = std::make_pair(code, reason);
    if (legs.get(leg, column::type).empty())
        legs.set(leg, column::type, cobjs.get(call_object, column::type), false, false);
    legs.set(leg, column::state, state_terminated, false, false);
}

void hangup_call(int call_object, int code, const str& reason)
{
    std::vector<int> ids = call_legs(call_object);
    if (ids.empty()) {
        remove_call(call_object);
        return;
    }
    for (int leg : ids)
        hangup_leg(call_object, leg, code, reason);
}

void hangup_other_legs(int call_object, int leg)
{
    sns_clear_dialog_timeout(legs.get(leg, column::id));
    for (int other : call_legs(call_object))
        if (other != leg)
            hangup_leg(call_object, other, 486, reason_busy_here);
}

void cancel_other_legs(int call_object, int primary_leg, const str& primary_bus_id, int answering_leg,
                       const str& answering_bus_id, bool analyse_dtmf)
{
    int extension = leg_extension(primary_leg);
    if (extension != 0)
        set_extension_field(extension, column::call_return, str());
    sns_clear_dialog_timeout(primary_bus_id);
    for (int leg : call_legs(call_object))
        if (leg != primary_leg && leg != answering_leg)
            hangup_leg(call_object, leg, 1487, reason_request_terminated);
    connect_legs(primary_bus_id, answering_bus_id, true, analyse_dtmf);
}

void connect_legs(const str& bus_id_a, const str& bus_id_b, bool answer, bool analyse_dtmf_a)
{
    sns_set_moh_file(bus_id_b, str(), 0, -512);
    sns_set_moh_file(bus_id_a, str(), 0, -512);
    bool dtmf_b = false;
    bool dtmf_a = analyse_dtmf_a;
    int leg_a = find_leg_by_id(bus_id_a);
    int leg_b = find_leg_by_id(bus_id_b);
    int call_object = leg_a == 0 ? 0 : legs.get(leg_a, column::ref).to_int();
    int domain = call_object == 0 ? 0 : cobjs.get(call_object, column::domain).to_int();
    // In-call codes are keyed by the phones of the domain's extensions; a
    // trunk's DTMF never reaches them.
    if (domain_has_in_call_codes(domain)) {
        dtmf_a = leg_extension(leg_a) != 0;
        dtmf_b = leg_extension(leg_b) != 0;
    }
    if (answer) {
        send_state(leg_b, bus_id_b, 200, reason_ok, dtmf_b);
        send_state(leg_a, bus_id_a, 200, reason_ok, dtmf_a);
    }
    sns_connect_calls(bus_id_b, bus_id_a);
}

bool domain_has_in_call_codes(int domain_id)
{
    if (domain_id == 0 || !domains.has_row(domain_id))
        return false;
    for (const char* column : in_call_code_columns)
        if (!domains.get(domain_id, column).empty())
            return true;
    return false;
}

void drop_call_object(int call_object)
{
    str type = cobjs.get(call_object, column::type);
    // The operator's drop is a hang-up of the caller's (primary) leg.
    if (type == type_acd) {
        group_hangup(acd_script, call_object, true);
    } else if (type == type_hunt) {
        group_hangup(hunt_script, call_object, true);
    } else
        hangup_call(call_object, 486, reason_busy_here);
}
