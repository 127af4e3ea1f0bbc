// apis/tapi_actions.cpp -- MakeCall, Drop and CloseCall (see the header).
#include "apis/tapi_actions.h"

#include "accounts/account_fields.h"
#include "apis/tapi_line_events.h"
#include "calls/call_ending.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "starcodes/click_to_dial.h"

str tapi_body_value(const str& body, const char* name)
{
    return body.header_value(str(name), ':', str::lws);
}

str tapi_clean_number(const str& text)
{
    str out;
    for (int i = 0; i < text.length(); i++) {
        int c = text.at(i);
        // The '+' counts only as the first character kept, so "+49 (0)30-12" becomes "+4903012"
        // and "(+1) 2+3" becomes "+123".
        if ((c >= '0' && c <= '9') || (c == '+' && out.empty()))
            out.append((char)c);
    }
    return out;
}

// The calling account is read from the subscription row, never from the body, so a client can't
// place a call in another account's name.
void tapi_make_call(int registration_id, const str& body)
{
    str line = tapi_body_value(body, "Line");
    str number = tapi_clean_number(tapi_body_value(body, "Address"));
    int account = registrations.get(registration_id, column::fuser).to_int();
    if (log_enabled(5, 6))
        log_message(5, 6, str::format("TAPI: Click to dial to %s", number), str::null);
    str leg;
    start_c2d2_call(leg, account, get_account_name(account), number, line);
}

void tapi_drop_call(int registration_id, const str& body)
{
    // The key has the form "<account> <line>" that tapi_notify_call_state takes apart: account 12
    // with "Line: 3" looks for "12 3". The line is used as the text sent, not as a number.
    str tag = str::format("%s %s", registrations.get(registration_id, column::fuser), tapi_body_value(body, "Line"));
    int leg = legs.find_row(column::tapi, tag);
    if (leg == 0)
        return;
    // The whole call object is ended, not just the tagged leg; a leg whose ref is 0 belongs to
    // none and is left alone.
    int call_object = legs.get(leg, column::ref).to_int();
    if (call_object != 0)
        drop_call_object(call_object);
}

void tapi_close_line(int registration_id, const str& body)
{
    // Here the line goes through a number, unlike in tapi_drop_call: "5x" is announced as 5 and a
    // missing Line as 0. No call is ended.
    int line = tapi_line_number(tapi_body_value(body, "Line"));
    str close = str::format("Message: LINE_CLOSE\r\nLine: %d\r\n", line);
    // Only the requester's own clients hear of it: the line is theirs, and
    // another account's clients must not learn or be told of it.
    tapi_send_to_subscriptions(tapi_subscriptions(registrations.get(registration_id, column::fuser), false), close);
}

void process_tapi_request(int registration_id, const str& body)
{
    expect_ctrl_run_mutex();
    // Only a row of an x-tapi subscription may act for its account.
    if (registration_id == 0 || registrations.get(registration_id, column::event) != c_event_x_tapi)
        return;
    // A missing or unknown action matches no branch and is dropped without a log line or an error.
    str action = tapi_body_value(body, "Action");
    if (action.equals_nocase("MakeCall"))
        tapi_make_call(registration_id, body);
    else if (action.equals_nocase("Drop"))
        tapi_drop_call(registration_id, body);
    else if (action.equals_nocase("CloseCall"))
        tapi_close_line(registration_id, body);
}

tapi_hooks tapi_entries()
{
    // The order matters: both functions take an int and a str and return nothing, so a swap would
    // not show up as a type mismatch.
    return tapi_hooks{tapi_notify_call_state, process_tapi_request};
}
