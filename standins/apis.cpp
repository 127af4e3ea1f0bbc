// standins/apis.cpp -- the TAPI events of the external application
// interfaces (apis/) until they land (see the header).
#include "standins/apis.h"

#include "runtime/xml.h"
#include "standins/calls_events.h"
#include "standins/standin_log.h"


void tapi_notify_call_state(int, const str&)
{
    standin_called("tapi_notify_call_state");
}

void process_tapi_request(int registration_id, const str& request)
{
    standin_called("process_tapi_request");
    standin_tap("process_tapi_request", str::format("<Registration>%d</Registration><Request>%s</Request>",
                                                    registration_id, xml_escape(request)));
}
