// standins/apis.cpp -- the SNMP agent of the external application interfaces
// (apis/) until it lands (see the header).
#include "standins/apis.h"

#include "standins/standin_log.h"


void answer_snmp_request(UDP&, const str&, const ip_adr&)
{
}

void csta_notify_feature(int, const str&, const str&)
{
    standin_called("csta_notify_feature");
}

void csta_notify_leg_state(int, const str&, const str&, const str&)
{
    standin_called("csta_notify_leg_state");
}

void tapi_notify_call_state(int, const str&)
{
    standin_called("tapi_notify_call_state");
}
