// calls/call_segments.cpp -- segment durations of a call, its call row in
// `cdri`, and its state word.
#include <climits>
#include <cstdint>

#include "calls/call_record_hooks.h"
#include "calls/call_segments.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/presence_publishing.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "settings/settings.h"
#include "calls/acd_script_hooks.h"

const str segment_waiting = "dw";
const str segment_ringing = "dr";
const str segment_talking = "dt";

static const str call_type_acd = "acd";

// One cobjs column into one cdri column, in the registration order of cdri.
struct call_row_column {
    const char* cdri;
    const char* cobjs;
};
static const call_row_column call_row_columns[] = {
    {"cid", "id"},   {"y", "type"}, {"u", "iu"},  {"e", "ia"},  {"f", "from"},
    {"t", "to"},     {"d", "domain"}, {"l", "lang"}, {"s", "ss"}, {"di", "dw"},
    {"dr", "dr"},    {"dt", "dt"},  {"dh", "dh"}, {"r", "tr"},
};

// Milliseconds from the wall-clock text since to now. A clock set back gives
// 0, and a span beyond the 32-bit count (about 24.8 days, which the duration
// limits never let a call reach) stops at its largest value rather than wrap
// into a negative duration.
static int32_t ms_from(const str& since, const walltime& now)
{
    walltime start;
    start.from_text(since);
    if (now.ms <= start.ms)
        return 0;
    uint64_t span = now.ms - start.ms;
    return span > (uint64_t)INT32_MAX ? INT32_MAX : (int32_t)span;
}

// Adds ms to the decimal duration in the column, stopping at the largest
// 32-bit count as ms_from does.
static void add_duration(int call_object, const str& column, int32_t ms)
{
    int64_t total = (int64_t)cobjs.get(call_object, column).to_int() + ms;
    if (total > INT32_MAX)
        total = INT32_MAX;
    cobjs.set(call_object, column, str((int)total, 0), false, false);
}

static bool is_segment_column(const str& type)
{
    return type == segment_waiting || type == segment_ringing || type == segment_talking;
}

void set_call_segment(int call_object, const str& type)
{
    if (!cobjs.has_row(call_object))
        return;
    walltime now = walltime_now();
    str current = cobjs.get(call_object, column::st);
    if (current == type)
        return;
    if (is_segment_column(current))
        add_duration(call_object, current, ms_from(cobjs.get(call_object, column::ss), now));
    cobjs.set(call_object, column::ss, now.to_text(), false, false);
    cobjs.set(call_object, column::st, type, false, false);
    if (!type.empty())
        return;
    str hold_start = cobjs.get(call_object, column::hs);
    if (!hold_start.empty()) {
        add_duration(call_object, column::dh, ms_from(hold_start, walltime_now()));
        cobjs.set(call_object, column::hs, str(), false, false);
    }
    // The agent that took this call is free again: its queue offers the next
    // waiting caller before the finished call is counted.
    if (cobjs.get(call_object, column::type) == call_type_acd) {
        group_serve_next_call(acd_script, call_object);
    }
    write_call_cdr(call_object);
}

void write_call_cdr(int call_object)
{
    int row = cdri.new_row(false);
    if (row == 0)
        return;
    for (const call_row_column& c : call_row_columns)
        cdri.set(row, c.cdri, cobjs.get(call_object, c.cobjs), false, false);
    cdri.write_row(row, true);
    purge_call_records(setting_cdr_keep, walltime_now(), cdri, column::s);
}

void set_call_state(int call_object, const str& state)
{
    if (!cobjs.has_row(call_object))
        return;
    if (cobjs.get(call_object, column::state) != state) {
        cobjs.set(call_object, column::state, state, false, false);
        publish_call_state(call_object);
    }
    if (cobjs.get(call_object, column::ss).empty())
        cobjs.set(call_object, column::ss, walltime_now().to_text(), false, false);
}

void publish_call_state(int call_object)
{
    if (log_enabled(3, 8))
        log_message(3, 8,
                    str::format("Call state for call object %d: %s", call_object,
                                cobjs.get(call_object, column::state)),
                    str::null);
    int account = cobjs.get(call_object, column::iu).to_int();
    if (account != 0)
        update_account_blf(account, 0);
}
