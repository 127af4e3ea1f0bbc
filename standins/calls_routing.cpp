// standins/calls_routing.cpp -- routing until it lands (see the header).
#include "standins/calls_routing.h"

#include "runtime/log.h"
#include "standins/standin_log.h"

// Notes that routing was requested and returns without touching the call object. The argument text
// is formatted only when category 0 is logged at level 8.
void route_call(int account_id, int call_object, const sip_uri& uri, const str& to)
{
    standin_called("route_call");
    if (log_enabled(0, 8))
        log_message(0, 8,
                    str::format("route_call account %d call %d uri %s to %s", account_id, call_object,
                                uri.get_text(), to),
                    str::null);
}
