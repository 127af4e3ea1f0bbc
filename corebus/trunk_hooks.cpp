// corebus/trunk_hooks.cpp -- what the call legs and the SIP stack, which sit
// below the bus, ask of the trunks: their binding data, the failure counter
// and the discovery results, through the entries of their hook tables.
#include "corebus/trunk.h"

#include "corebus/corebus_hook_entries.h"
#include "media/call_port_credentials.h"

#include "media/call_port.h"
#include "runtime/protocol_words.h"
#include "sip/digest_answer_hooks.h"
#include "sip/trunk_hooks.h"

// The counter's trunk, or null for the loopback pseudo-trunk and unknown names.
static trunk* counted_trunk(const str& name)
{
    return name == c_trunk_loopback ? nullptr : trunk_find(name);
}

void trunk_increase_service_access_fail_count(const str& name)
{
    if (trunk* t = counted_trunk(name))
        t->service_access_fail_count++;
}

int get_service_access_fail_count(const str& name)
{
    trunk* t = counted_trunk(name);
    return t ? t->service_access_fail_count : 0;
}

void reset_service_access_fail_count(const str& name)
{
    if (trunk* t = counted_trunk(name))
        t->service_access_fail_count = 0;
}

static bool trunk_find_binding(const str& name, trunk_leg_binding& out_binding)
{
    trunk* t = trunk_find(name);
    if (!t)
        return false;
    out_binding.local_address = t->mapped_address;
    out_binding.icid_value = t->icid_value;
    out_binding.first_domain = t->first_domain;
    out_binding.rfc_rtp = t->rfc_rtp;
    out_binding.analog_trunk = t->analog_trunk;
    out_binding.dtmf = t->dtmf;
    return true;
}

// The trunk whose REGISTER (by its Call-ID) answered a challenge keeps the
// answer for its refreshes.
static void trunk_store_answer_state(const str& call_id, const digest_answer_state& state)
{
    auto t = trunk::find_from_index(trunk::index_callid, call_id);
    if (t != srvtrunks.end())
        t->second.auth = state;
}

// A leg through a trunk answers challenges only from the trunk's own
// targets; another leg only from the host of its first INVITE. A redirect's
// target gets no answer made with either.
static bool port_challenge_targets(int slot, std::vector<str>& out_targets)
{
    if (slot < 0 || slot >= call_port_slots)
        return false;
    const call_port& port = call_ports[slot];
    if (trunk* t = port.trunk_name.empty() ? nullptr : trunk_find(port.trunk_name)) {
        out_targets = trunk_own_hosts(*t);
        return true;
    }
    if (port.first_target.empty())
        return false;
    out_targets.push_back(port.first_target);
    return true;
}

trunk_trust_hooks trunk_trust_entries()
{
    return trunk_trust_hooks{trunk_add_to_trusted, trunk_finish_trusted_address};
}

trunk_leg_hooks trunk_leg_entries()
{
    trunk_leg_hooks legs = {};
    legs.find_binding = trunk_find_binding;
    legs.increase_service_access_fail_count = trunk_increase_service_access_fail_count;
    legs.service_access_fail_count = get_service_access_fail_count;
    legs.reset_service_access_fail_count = reset_service_access_fail_count;
    return legs;
}

digest_answer_hooks digest_answer_entries()
{
    digest_answer_hooks answers = {};
    answers.store_for_port = call_port_store_answer_state;
    answers.store_for_registration = trunk_store_answer_state;
    answers.targets_for_port = port_challenge_targets;
    return answers;
}
