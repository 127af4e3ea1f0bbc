// standins/corebus_trunk_keepalive.cpp -- a trunk's STUN and keep-alives until
// they land.
#include "standins/corebus_trunk_keepalive.h"

#include "standins/standin_log.h"

void trunk_start_stun(const str&)
{
    standin_called("trunk STUN");
}

void trunk_configure_keepalive(const str&)
{
    standin_called("trunk keep-alive");
}
