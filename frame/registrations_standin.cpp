// frame/registrations_standin.cpp -- registration removal and the rejected
// certificate report until registrar/ and corebus/ provide them.
#include "frame/registrations_standin.h"

registration_hooks registration_calls = {};

void remove_registration(const str& key)
{
    if (registration_calls.remove_registration)
        registration_calls.remove_registration(key);
}

void event_report_rejected_certificate(const str& name, const str& kind, const str& der)
{
    if (registration_calls.report_rejected_certificate)
        registration_calls.report_rejected_certificate(name, kind, der);
}
