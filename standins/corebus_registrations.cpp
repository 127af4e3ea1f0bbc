// standins/corebus_registrations.cpp -- the registration and password
// commands until they land; they will act on the registration bindings and
// held PUBLISH requests.
#include "standins/corebus_registrations.h"

#include "standins/standin_log.h"

void soap_set_register_policy(const str&)
{
    standin_called("SetRegisterPolicy");
}

void soap_register_response(const str&)
{
    standin_called("RegisterResponse");
}

void soap_send_password(const str&)
{
    standin_called("SendPassword");
}

void soap_set_password(const str&)
{
    standin_called("SetPassword");
}
