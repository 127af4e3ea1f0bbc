// standins/calls.cpp -- the application's commands until they land.
#include "standins/calls.h"

#include "corebus/bus_envelope.h"
#include "corebus/corebus.h"
#include "standins/standin_log.h"

void sns_reset()
{
    // The core must not keep calls, registrations or trunks of the
    // configuration that a restart replaces.
    queue_srv_message(bus_command_envelope(str("<sns:Reset/>")));
}

void send_trunk_setup(int)
{
    standin_called("send_trunk_setup");
}
