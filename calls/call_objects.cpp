// calls/call_objects.cpp -- new legs, Call-IDs of our own, and the way from a
// call object to its legs and its language.
#include <algorithm>
#include <climits>

#include "accounts/languages.h"
#include "calls/calls.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/random.h"
#include "registrar/usage_history_hooks.h"
#include "runtime/time.h"

static const str hex_digits = "0123456789abcdef";
static const str call_id_suffix = "@pbx";
static const str word_true = "true";
static const str word_false = "false";

// Guarded by ctrl_run_mutex, as every caller holds it.
static unsigned call_id_counter = 1;

int new_leg(bool inbound, const str& reference, const str& sip_call_id, const str& from, const str& to,
            int call_object, bool secure)
{
    walltime now = walltime_now();
    int leg = legs.new_row(false);
    if (leg == 0)
        return 0;
    legs.set(leg, column::id, reference, false, false);
    legs.set(leg, column::cid, sip_call_id, false, false);
    legs.set(leg, column::ref, str::format("%d", call_object), false, false);
    if (secure)
        legs.set(leg, column::sec, word_true, false, false);
    legs.set(leg, column::inbound, inbound ? word_true : word_false, false, false);
    legs.set(leg, column::from, from, false, false);
    legs.set(leg, column::to, to, false, false);
    legs.set(leg, column::start, now.to_text(), false, false);
    note_call_usage(str(), now, cobjs.row_count(), legs.row_count());
    return leg;
}

str make_call_id()
{
    char digits[8];
    for (int i = 0; i < 7; i++)
        digits[i] = hex_digits.data()[random_int() & 15];
    // Unsigned: a draw near the top of the range plus the counter must wrap, not overflow.
    digits[7] = hex_digits.data()[((unsigned)random_int() + call_id_counter++) & 15];
    str id(digits, 8);
    id.append(call_id_suffix);
    return id;
}

int call_primary_leg(int call_object)
{
    if (call_object == 0 || !cobjs.has_row(call_object))
        return 0;
    return cobjs.get(call_object, column::leg).to_int();
}

std::vector<int> call_legs(int call_object)
{
    // The index lists equal values in the order they were set: a leg moved
    // to this call later stands behind newer legs, so order by id here.
    std::vector<int> ids = legs.select_rows(column::ref, str::format("%d", call_object), INT_MAX, 0, false);
    std::sort(ids.begin(), ids.end());
    return ids;
}

int find_leg_by_id(const str& bus_id)
{
    return bus_id.empty() ? 0 : legs.find_row(column::id, bus_id);
}

int call_other_leg(int call_object, int leg)
{
    if (leg == 0)
        leg = call_primary_leg(call_object);
    for (int id : call_legs(call_object))
        if (id != leg)
            return id;
    return 0;
}

str call_language(int call_object)
{
    if (call_object == 0)
        return get_domain_audio_language(0);
    str lang = cobjs.get(call_object, column::lang);
    if (!lang.empty())
        return lang;
    return get_domain_audio_language(cobjs.get(call_object, column::domain).to_int());
}
