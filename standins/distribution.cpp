// standins/distribution.cpp -- call distribution until it lands (see the header).
#include "standins/distribution.h"

#include "db/column_names.h"
#include "db/moh_source.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "runtime/text_tools.h"
#include "standins/standin_log.h"

// Answers the events of a queue's call by logging the method's name and, where a result is due,
// giving a fixed or looked-up one. Only on_connected and music_on_hold read the call object's row
// in cobjs; no method body here writes to it.
void acd::on_route()
{
    standin_called("acd::on_route");
}

void acd::on_ringing(const dialog_response_event&)
{
    standin_called("acd::on_ringing");
}

// The queue takes an answer unless its call is connected already.
bool acd::on_connected(const dialog_response_event&)
{
    standin_called("acd::on_connected");
    // Only the exact text "connected" refuses the answer; any other state, an empty one included,
    // gives true.
    if (cobjs.get(call_object, column::state) != "connected")
        return true;
    if (log_enabled(3, 5))
        log_message(3, 5, "ACD: Call already connected", str::null);
    return false;
}

void acd::on_failed(int, const dialog_response_event&)
{
    standin_called("acd::on_failed");
}

void acd::on_hangup(bool)
{
    standin_called("acd::on_hangup");
}

void acd::on_dtmf(const str&)
{
    standin_called("acd::on_dtmf");
}

void acd::on_timeout(const str&, const str&)
{
    standin_called("acd::on_timeout");
}

bool acd::on_hold(bool)
{
    standin_called("acd::on_hold");
    // The hold is accepted whatever state the call is in.
    return true;
}

str acd::music_on_hold()
{
    standin_called("acd::music_on_hold");
    // The domain comes from the call object's row, not from the queue's account.
    return get_domain_moh_source(cobjs.get(call_object, column::domain).to_int());
}

void acd::on_eof()
{
    standin_called("acd::on_eof");
}

void acd::serve_next_call()
{
    standin_called("acd::serve_next_call");
}

str build_acd_call_directory_xml(int, int acd_account_id)
{
    // Only the account id is used: 12 gives the title "Queue 12" and no entries.
    return str::format("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<OrvaDirectory><Title>Queue %d</Title>"
                       "</OrvaDirectory>\r\n",
                       acd_account_id);
}
