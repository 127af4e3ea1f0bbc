// calls/hoot_script_hooks.cpp -- the paging script's table and its entries
// (see the header).
#include "calls/hoot_script_hooks.h"

#include "calls/script_entries.h"
#include "db/column_names.h"
#include "db/schema.h"

// Forwards paging events from the call model to the script through a table of function pointers
// that starts out all null. The entries hand their pointer, the script's name, their own name and
// the arguments to run_entry, and they read the pointer when the event comes, so the table can be
// filled later. page_message_written does work of its own: it finds the message row of a finished
// recording, then goes through the same table.
hoot_script_hooks hoot_script = {};

static const char* const hoot_name = "Paging";

void hoot_route(int call) { run_entry(hoot_script.on_route, hoot_name, "on_route", call); }

void hoot_ringing(int call, const dialog_response_event& response)
{
    run_entry(hoot_script.on_ringing, hoot_name, "on_ringing", call, response);
}

void hoot_connected(int call, const dialog_response_event& response)
{
    run_entry(hoot_script.on_connected, hoot_name, "on_connected", call, response);
}

void hoot_failed(int call, int code, const dialog_response_event& response)
{
    run_entry(hoot_script.on_failed, hoot_name, "on_failed", call, code, response);
}

void hoot_hangup(int call, bool primary) { run_entry(hoot_script.on_hangup, hoot_name, "on_hangup", call, primary); }

void hoot_timeout(int call, const str& first, const str& second)
{
    run_entry(hoot_script.on_timeout, hoot_name, "on_timeout", call, first, second);
}

bool hoot_hold(int call, bool primary) { return run_entry(hoot_script.on_hold, hoot_name, "on_hold", call, primary); }

void hoot_eof(int call) { run_entry(hoot_script.on_eof, hoot_name, "on_eof", call); }

void hoot_leg_eof(int call, int leg) { run_entry(hoot_script.on_leg_eof, hoot_name, "on_leg_eof", call, leg); }

void page_recorded_message(int account_id)
{
    run_entry(hoot_script.page_recorded_message, hoot_name, "page_recorded_message", account_id);
}

bool page_message_written(const str& file_name)
{
    // Answered before the search, which could otherwise match rows that have no file name.
    if (file_name.empty())
        return false;
    for (int row : messages.select_rows(column::filename, file_name, 0x7fffffff, 0, false)) {
        // A row of another type with the same file name is passed over; the first page row ends
        // the search.
        if (messages.get(row, column::type) != "page")
            continue;
        // Set and written before the delivery is requested, so that a look for ready pages made
        // there can find this row.
        messages.set(row, column::new_, "false", false, false);
        messages.write_row(row, true);
        page_recorded_message(messages.get(row, column::user).to_int());
        return true;
    }
    return false;
}
