// calls/call_status_listing.cpp -- the call objects and their legs as rows of
// the diagnostic page (see the header).
#include "calls/call_status_listing.h"

#include "calls/calls.h"
#include "db/schema.h"
#include "runtime/html_escape.h"

namespace {

// One "label=value" of a row; the column "" stands for the row's own id.
struct listing_field {
    const char* label;
    const char* column;
};

// A row's fields, unused places left null. The longest row has six.
struct listing_row {
    listing_field fields[6];
};

const char* const own_id = "";

// The columns shown of a call object, row by row. Its `i7` and `tp` are
// script scratch and stay off the page.
const listing_row call_rows[] = {
    {{{"cobj", own_id}, {"domain", "domain"}, {"cid", "id"}}},
    {{{"state", "state"}, {"primary_leg", "leg"}}},
    {{}},
    {{{"from", "from"}, {"to", "to"}}},
    {{{"segment_start", "ss"}, {"segment_type", "st"}}},
    {{{"duration_ivr", "dw"}, {"duration_ring", "dr"}, {"duration_talk", "dt"}}},
    {{{"hold_start", "hs"}, {"duration_hold", "dh"}}},
    {{{"termination_reason", "tr"}}},
    {{{"ivr_type", "type"}, {"ivr_user", "iu"}, {"ivr_extension", "ia"}}},
    {{{"ivr_state", "is"}}},
    {{{"lang", "lang"}, {"ivr_files", "if"}}},
    {{{"ivr_var1", "i1"}, {"ivr_var2", "i2"}, {"ivr_var3", "i3"}, {"ivr_var4", "i4"}, {"ivr_var5", "i5"},
      {"ivr_var6", "i6"}}},
    {{{"clip", "clip"}}},
    {{{"loop", "loop"}, {"history", "history"}, {"diversion", "diversion"}}},
    {{{"cmc", "cmc"}, {"priority", "priority"}}},
};

// The columns shown of a leg. Its `cid`, `number`, `reason`, `redirect`,
// `stat` and `type` are bookkeeping of the call model and stay off the page.
const listing_row leg_rows[] = {
    {{{"leg", own_id}, {"reference", "ref"}, {"call_id", "id"}}},
    {{{"extension", "ext"}, {"trunk", "trunk"}}},
    {{{"registration", "reg"}}},
    {{{"inbound", "inbound"}, {"from", "from"}, {"to", "to"}}},
    {{{"state", "state"}}},
    {{{"start", "start"}, {"connect", "connect"}}},
    {{{"dtmf_digits", "digits"}, {"dtmf_stamp", "stamp"}}},
    {{{"connect_symbol", "symbol"}}},
    {{{"group_party", "party"}}},
    {{{"charge_user", "cu"}, {"charge_remote_party", "cr"}, {"charge_price", "cp"}, {"charge_duration", "cd"},
      {"charge_cost", "cc"}}},
    {{{"secure", "sec"}, {"codec", "codec"}}},
    {{{"tap", "tap"}, {"listener", "listener"}}},
    {{{"source", "source"}}},
    {{{"rec", "rec"}}},
    {{{"picture", "pic"}}},
    {{{"dp_prio", "prio"}}},
    {{{"tapi", "tapi"}}},
};

const str call_row_start = "<tr><td colspan=\"2\">";
const str leg_first_row_start = "<tr><td width=\"50\"></td><td>";
const str leg_row_start = "<tr><td></td><td>";
const str row_end = "</td></tr>\r\n";

void append_rows(str& out, const table& t, int row_id, const listing_row* rows, int count, const str& first_start,
                 const str& start)
{
    for (int r = 0; r < count; r++) {
        out.append(r == 0 ? first_start : start);
        bool first = true;
        for (const listing_field& f : rows[r].fields) {
            if (!f.label)
                break;
            if (!first)
                out.append(' ');
            first = false;
            out.append(f.label);
            out.append('=');
            out.append(html_escape(*f.column ? t.get(row_id, f.column) : str(row_id, 0)));
        }
        out.append(row_end);
    }
}

}  // namespace

str print_call_objects()
{
    const int call_row_count = (int)(sizeof call_rows / sizeof call_rows[0]);
    const int leg_row_count = (int)(sizeof leg_rows / sizeof leg_rows[0]);
    str out;
    for (int call = cobjs.first_row_id(); call != 0; call = cobjs.next_row_id(call)) {
        append_rows(out, cobjs, call, call_rows, call_row_count, call_row_start, call_row_start);
        for (int leg : call_legs(call))
            append_rows(out, legs, leg, leg_rows, leg_row_count, leg_first_row_start, leg_row_start);
    }
    return out;
}
