// calls/call_objects.cpp -- new legs, Call-IDs of our own, and the way from a
// call object to its legs and its language.
#include <algorithm>
#include <climits>

#include "accounts/languages.h"
#include "calls/calls.h"
#include "db/schema.h"
#include "runtime/random.h"
#include "registrar/usage_history_hooks.h"
#include "runtime/time.h"

static const str hex_digits = "0123456789abcdef";
static const str call_id_suffix = "@pbx";
static const str word_true = "true";
static const str word_false = "false";
static const str col_id = "id";
static const str col_cid = "cid";
static const str col_ref = "ref";
static const str col_sec = "sec";
static const str col_inbound = "inbound";
static const str col_from = "from";
static const str col_to = "to";
static const str col_start = "start";
static const str col_leg = "leg";
static const str col_lang = "lang";
static const str col_domain = "domain";

// Guarded by ctrl_run_mutex, as every caller holds it.
static unsigned call_id_counter = 1;

int new_leg(bool inbound, const str& reference, const str& sip_call_id, const str& from, const str& to,
            int call_object, bool secure)
{
    walltime now = walltime_now();
    int leg = legs.new_row(false);
    if (leg == 0)
        return 0;
    legs.set(leg, col_id, reference, false, false);
    legs.set(leg, col_cid, sip_call_id, false, false);
    legs.set(leg, col_ref, str::format("%d", call_object), false, false);
    if (secure)
        legs.set(leg, col_sec, word_true, false, false);
    legs.set(leg, col_inbound, inbound ? word_true : word_false, false, false);
    legs.set(leg, col_from, from, false, false);
    legs.set(leg, col_to, to, false, false);
    legs.set(leg, col_start, now.to_text(), false, false);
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
    return cobjs.get(call_object, col_leg).to_int();
}

std::vector<int> call_legs(int call_object)
{
    // The index lists equal values in the order they were set: a leg moved
    // to this call later stands behind newer legs, so order by id here.
    std::vector<int> ids = legs.select_rows(col_ref, str::format("%d", call_object), INT_MAX, 0, false);
    std::sort(ids.begin(), ids.end());
    return ids;
}

int find_leg_by_id(const str& bus_id)
{
    return bus_id.empty() ? 0 : legs.find_row(col_id, bus_id);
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
    str lang = cobjs.get(call_object, col_lang);
    if (!lang.empty())
        return lang;
    return get_domain_audio_language(cobjs.get(call_object, col_domain).to_int());
}
