// standins/corebus_media.cpp -- the T.38 command until it lands; it will
// switch a leg to fax relay.
#include "standins/corebus_media.h"

#include "standins/standin_log.h"

void soap_start_t38(const str&)
{
    standin_called("StartT38");
}
