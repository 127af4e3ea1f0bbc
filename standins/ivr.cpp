// standins/ivr.cpp -- the IVR-node script until it lands.
#include "standins/ivr.h"

#include <vector>

#include "accounts/account_fields.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "settings/settings.h"
#include "standins/standin_log.h"

// Handles a node's route, key, timeout and eof events by logging the method's name. The arguments
// are dropped, so the log does not tell which key or text arrived.
void ivrnode::on_route(const str&)
{
    standin_called("ivrnode::on_route");
}

void ivrnode::on_dtmf(const str&)
{
    standin_called("ivrnode::on_dtmf");
}

void ivrnode::on_timeout(const str&, const str&)
{
    standin_called("ivrnode::on_timeout");
}

void ivrnode::on_eof()
{
    standin_called("ivrnode::on_eof");
}
