// standins/apis.cpp -- the CSTA events of the external application
// interfaces (apis/) until they land (see the header).
#include "standins/apis.h"

#include "standins/standin_log.h"


void csta_notify_feature(int, const str&, const str&)
{
    standin_called("csta_notify_feature");
}

void csta_notify_leg_state(int, const str&, const str&, const str&)
{
    standin_called("csta_notify_leg_state");
}
