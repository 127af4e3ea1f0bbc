// calls/system_events.cpp -- the events that only decode and hand on:
// FileWritten, TAPI and DNSResponse.
#include "calls/system_events.h"

#include "accounts/mailbox_notice_hooks.h"
#include "calls/hoot_script_hooks.h"
#include "calls/tapi_hooks.h"
#include "corebus/bus_fields.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/lock_check.h"

void soap_file_written(const str& content)
{
    expect_ctrl_run_mutex();
    str file = bus_fields(content).get("File");
    if (page_message_written(file))
        return;
    finish_written_recording(file);
}

void soap_tapi(const str& content)
{
    expect_ctrl_run_mutex();
    bus_fields f(content);
    str call_id = f.get("Call-ID");
    int row = call_id.empty() ? 0 : registrations.find_row(column::callid, call_id);
    if (row)
        tapi_request_arrived(row, f.get("State"));
}

void soap_dns_response(const str&)
{
    expect_ctrl_run_mutex();
    // Nothing waits for an answer: this side sends no DNSRequest.
}
