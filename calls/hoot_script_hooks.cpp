// calls/hoot_script_hooks.cpp -- the paging script's table and its entries
// (see the header).
#include "calls/hoot_script_hooks.h"

#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"

hoot_script_hooks hoot_script = {};

// A paging event without the script: our own wiring fault.
static bool hoot_missing(const char* what)
{
    if (log_enabled(3, 0))
        log_message(3, 0, str::format("Paging: no script for %s", what), str::null);
    return false;
}

void hoot_route(int call_object)
{
    if (!hoot_script.on_route)
        return (void)hoot_missing("on_route");
    hoot_script.on_route(call_object);
}

void hoot_ringing(int call_object, const dialog_response_event& response)
{
    if (!hoot_script.on_ringing)
        return (void)hoot_missing("on_ringing");
    hoot_script.on_ringing(call_object, response);
}

void hoot_connected(int call_object, const dialog_response_event& response)
{
    if (!hoot_script.on_connected)
        return (void)hoot_missing("on_connected");
    hoot_script.on_connected(call_object, response);
}

void hoot_failed(int call_object, int code, const dialog_response_event& response)
{
    if (!hoot_script.on_failed)
        return (void)hoot_missing("on_failed");
    hoot_script.on_failed(call_object, code, response);
}

void hoot_hangup(int call_object, bool primary)
{
    if (!hoot_script.on_hangup)
        return (void)hoot_missing("on_hangup");
    hoot_script.on_hangup(call_object, primary);
}

void hoot_timeout(int call_object, const str& first, const str& second)
{
    if (!hoot_script.on_timeout)
        return (void)hoot_missing("on_timeout");
    hoot_script.on_timeout(call_object, first, second);
}

bool hoot_hold(int call_object, bool primary)
{
    if (!hoot_script.on_hold)
        return hoot_missing("on_hold");
    return hoot_script.on_hold(call_object, primary);
}

void hoot_eof(int call_object)
{
    if (!hoot_script.on_eof)
        return (void)hoot_missing("on_eof");
    hoot_script.on_eof(call_object);
}

void hoot_leg_eof(int call_object, int leg)
{
    if (!hoot_script.on_leg_eof)
        return (void)hoot_missing("on_leg_eof");
    hoot_script.on_leg_eof(call_object, leg);
}

void page_recorded_message(int account_id)
{
    if (!hoot_script.page_recorded_message)
        return (void)hoot_missing("page_recorded_message");
    hoot_script.page_recorded_message(account_id);
}

bool page_message_written(const str& file_name)
{
    if (file_name.empty())
        return false;
    for (int row : messages.select_rows(column::filename, file_name, 0x7fffffff, 0, false)) {
        if (messages.get(row, column::type) != "page")
            continue;
        messages.set(row, column::new_, "false", false, false);
        messages.write_row(row, true);
        page_recorded_message(messages.get(row, column::user).to_int());
        return true;
    }
    return false;
}
