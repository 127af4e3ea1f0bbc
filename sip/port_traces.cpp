// sip/port_traces.cpp -- the message traces of the call ports.
#include "sip/port_traces.h"

str call_port_traces[512];

void append_message_trace(int port, const str& message, const str& direction, const str& address)
{
    if (port < 0 || port > 511 || message.empty())
        return;
    str& trace = call_port_traces[port];
    if (trace.length() >= 65536)
        return;
    trace.append(str::format("%s: %s (%d bytes)\r\n", direction, address, message.length()));
    trace.append(message);
}
