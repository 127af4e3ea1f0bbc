// standins/calls.cpp -- the application's end of the bus until it lands.
#include "standins/calls.h"

#include "standins/standin_log.h"

void dispatch_sns_event(const str&)
{
    standin_called("dispatch_sns_event");
}
