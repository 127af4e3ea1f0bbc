// calls/expired_legs.cpp -- the sweep that ends legs which have lived far
// too long (a lost DialogHangup would otherwise keep them for ever).
#include <climits>
#include <vector>

#include "calls/call_ending.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/files.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "settings/settings.h"

namespace {

const str line_end = "\r\n";

// The lines of the expiry file: the name written, then the legs column.
const char* const expiry_fields[][2] = {
    {"reference", "ref"},
    {"call_id", "id"},
    {"extension", "ext"},
    {"trunk", "trunk"},
    {"registration", "reg"},
    {"inbound", "inbound"},
    {"from", "from"},
    {"to", "to"},
    {"state", "state"},
    {"start", "start"},
    {"connect", "connect"},
    {"dtmf_digits", "digits"},
    {"dtmf_stamp", "stamp"},
    {"connect_symbol", "symbol"},
    {"charge_user", "cu"},
    {"charge_remote_party", "cr"},
    {"charge_price", "cp"},
    {"charge_duration", "cd"},
    {"charge_cost", "cc"},
    {"secure", "sec"},
    {"codec", "codec"},
    {"tap", "tap"},
    {"listener", "listener"},
    {"source", "source"},
    {"rec", "rec"},
    {"picture", "pic"},
    {"dp_prio", "prio"},
    {"tapi", "tapi"},
};

// Seconds a leg may live: the longest call the core allows plus ten minutes,
// or eight hours when the core sets no limit.
int expiry_seconds()
{
    int max_call = get_setting(setting_max_call_duration).to_int();
    return max_call > 0 ? max_call + 600 : 28800;
}

}  // namespace

str expired_leg_text(int leg)
{
    str text;
    for (const auto& field : expiry_fields) {
        text.append(field[0]);
        text.append(": ");
        text.append(legs.get(leg, field[1]));
        text.append(line_end);
    }
    return text;
}

void remove_expired_legs()
{
    walltime cutoff = walltime_now();
    uint64_t limit_ms = (uint64_t)expiry_seconds() * 1000;
    cutoff.ms = cutoff.ms > limit_ms ? cutoff.ms - limit_ms : 0;
    // Ending a leg can remove its call and run this sweep again inside; the
    // list taken here may then name rows already gone, whose `start` reads
    // empty.
    std::vector<int> ids = legs.list_rows(INT_MAX, 0, false);
    for (int leg : ids) {
        str start_text = legs.get(leg, column::start);
        if (start_text.empty())
            continue;
        walltime start;
        start.from_text(start_text);
        if (!(start < cutoff))
            continue;
        str text = expired_leg_text(leg);
        if (log_enabled(0, 0))
            log_message(0, 0, "Removing expired call", text);
        end_leg(legs.get(leg, column::ref).to_int(), leg, str());
        // The name holds our own row number only, never a text of a peer.
        write_file(text, str::format("expired-%d.txt", leg));
    }
}
