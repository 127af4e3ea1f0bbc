// sip/call_port_standin.cpp -- RTP bind addresses and message traces of the
// call ports until they land.
#include "sip/call_port_standin.h"

str rtp_binding4;
str rtp_binding6;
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
