// standins/corebus_trunk_registration.cpp -- the trunk's requests until
// registration lands.
#include "standins/corebus_trunk_registration.h"

#include "standins/standin_log.h"

// Each function reports a fixed label and ignores the trunk name, so the log does not show which
// trunk was meant.
void trunk_send_register(const str&)
{
    standin_called("trunk REGISTER");
}

void trunk_start_stun(const str&)
{
    standin_called("trunk STUN");
}

void trunk_send_discovery(const str&)
{
    standin_called("trunk DISCOVER");
}
