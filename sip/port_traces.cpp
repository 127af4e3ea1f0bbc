// sip/port_traces.cpp -- the message traces of the call ports.
#include "sip/port_traces.h"

#include "sip/sip_trace.h"

str call_port_traces[512];

namespace {

// Said once where the trace stopped taking messages.
const str trace_marker("[...]\r\n");
const int trace_limit = 65536;

bool trace_ends_with_marker(const str& trace)
{
    int n = trace.length(), m = trace_marker.length();
    return n >= m && trace.substr(n - m) == trace_marker;
}

} // namespace

void append_message_trace(int port, const str& message, const str& direction, const str& address)
{
    if (port < 0 || port > 511)
        return;
    str& trace = call_port_traces[port];
    if (trace.length() < trace_limit && !message.empty()) {
        trace.append(str::format("%s: %s (%d bytes)\r\n", direction, address, message.length()));
        // The trace goes out as an email attachment: it never holds a secret.
        trace.append(mask_sip_secrets(message));
    } else if (!trace_ends_with_marker(trace)) {
        trace.append(trace_marker);
    }
}
