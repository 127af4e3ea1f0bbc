// corebus/leg_message_commands.cpp -- SendNotifyTalk and SendAOC (see the
// header).
#include "corebus/leg_message_commands.h"

#include "corebus/bus_fields.h"
#include "media/call_port.h"
#include "media/leg_requests.h"
#include "runtime/lock_check.h"

namespace {

const str f_call_id = "CallID";
const str f_event = "Event";
const str f_aoc = "AOC";

}  // namespace

void soap_send_notify_talk(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    call_port* port = find_live_call_port(fields.get(f_call_id));
    if (!port)
        return;
    if (refuse_line_break("SendNotifyTalk", fields.first_line_break({"Event"})))
        return;
    call_port_send_notify_talk(*port, fields.get(f_event));
}

void soap_send_aoc(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    call_port* port = find_live_call_port(fields.get(f_call_id));
    if (!port)
        return;
    // The body goes out as it stands: it is the message body, not a header.
    call_port_send_info(*port, fields.get(f_aoc));
}
