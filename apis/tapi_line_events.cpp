// apis/tapi_line_events.cpp -- line-event bodies and their sending (see the
// header).
#include "apis/tapi_line_events.h"

#include <algorithm>
#include <climits>

#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/subscriber_notification.h"
#include "runtime/lock_check.h"
#include "runtime/protocol_words.h"

namespace {

// Each state word and the lines that follow "Line: %d\r\n" for it; the
// first match wins, any other word reads as the end of the call.
struct state_body {
    const char* state;
    const char* lines;
};
// The words do not map by likeness: "ringback" is reported as OFFERING and "alerting" as RINGBACK,
// while "holding" reads as CONNECTED and only "onhold" as ONHOLD. Each text ends in CR LF because
// it closes the body.
const state_body state_bodies[] = {
    {"ringback", "Param1: LINECALLSTATE_OFFERING\r\nParam2: LINECALLORIGIN_OUTBOUND\r\n"},
    {"alerting", "Param1: LINECALLSTATE_RINGBACK\r\nParam2: LINECALLORIGIN_OUTBOUND\r\n"},
    {"connected", "Param1: LINECALLSTATE_CONNECTED\r\nParam2: LINECALLORIGIN_OUTBOUND\r\n"},
    {"onhold", "Param1: LINECALLSTATE_ONHOLD\r\n"},
    {"holding", "Param1: LINECALLSTATE_CONNECTED\r\nParam2: LINECALLORIGIN_OUTBOUND\r\n"},
    {"seized", "Param1: LINECALLSTATE_DIALTONE\r\n"},
};
const char* const disconnected_lines = "Param1: LINECALLSTATE_DISCONNECTED\r\nParam2: LINEDISCONNECTMODE_NORMAL\r\n";

}  // namespace

int tapi_line_number(const str& text)
{
    return text.to_int();
}

str tapi_call_state_body(const str& state, int line)
{
    const char* lines = disconnected_lines;
    for (const state_body& b : state_bodies)
        if (state == b.state) {
            lines = b.lines;
            break;
        }
    return str::format("Message: LINE_CALLSTATE\r\nLine: %d\r\n%s", line, lines);
}

// With all set, fuser is not looked at. Otherwise it must equal the row's text, so callers pass
// the plain account number.
std::vector<int> tapi_subscriptions(const str& fuser, bool all)
{
    std::vector<int> rows =
        all ? registrations.select_rows(column::event, c_event_x_tapi, INT_MAX, 0, false)
            : registrations.select_rows_2(column::event, c_event_x_tapi, column::fuser, fuser, INT_MAX, 0, false);
    std::sort(rows.begin(), rows.end());
    return rows;
}

void tapi_send_to_subscriptions(const std::vector<int>& rows, const str& body)
{
    for (int row : rows)
        send_notify_to_registration(row, c_event_x_tapi, c_type_x_tapi, body);
}

void tapi_notify_call_state(int leg_id, const str& tag)
{
    expect_ctrl_run_mutex();
    int account = tapi_line_number(tag.field(0, ' '));
    int line = tapi_line_number(tag.field(1, ' '));
    std::vector<int> rows = tapi_subscriptions(str::format("%d", account), false);
    // Without a subscriber the leg's state is not even read.
    if (rows.empty())
        return;
    // The row may already be gone when this runs, so its presence is checked before the state is
    // read.
    str state = legs.has_row(leg_id) ? legs.get(leg_id, column::state) : str();
    tapi_send_to_subscriptions(rows, tapi_call_state_body(state, line));
}
