// standins/corebus_registrations.cpp -- SendPassword until it lands; it will
// hand the credentials to a held PUBLISH request.
#include "standins/corebus_registrations.h"

#include "standins/standin_log.h"

void soap_send_password(const str&)
{
    standin_called("SendPassword");
}
