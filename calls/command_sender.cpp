// calls/command_sender.cpp -- queueing a command body for the core.
#include "calls/command_builders.h"

#include "corebus/bus_envelope.h"
#include "corebus/corebus.h"

void send_sns_command(const str& body)
{
    queue_srv_message(bus_command_envelope(body));
}

str int_text(int value)
{
    return str(value, 0);
}
