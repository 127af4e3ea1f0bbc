// corebus/start_t38.cpp -- StartT38 (see the header).
#include "corebus/start_t38.h"

#include "corebus/bus_fields.h"
#include "media/t38.h"
#include "runtime/lock_check.h"

// Looks up the port by CallID and hands it to call_port_start_t38; when the lookup gives null the
// command ends here.
static const str start_t38_call_id = "CallID";

void soap_start_t38(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    call_port* cp = find_live_call_port(fields.get(start_t38_call_id));
    if (cp)
        call_port_start_t38(*cp);
}
