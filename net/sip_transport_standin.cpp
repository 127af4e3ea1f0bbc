// net/sip_transport_standin.cpp -- transport names and host/port splitting until
// the SIP stack provides them.
#include "net/sip_transport_standin.h"

// Names transport values and splits "host:port" texts. The host and port functions scan the text
// independently, and both treat brackets specially so that the colons of an IPv6 address are not
// taken for the port separator.
str sip_transport::name() const
{
    switch (value) {
    case udp:
        return str("udp");
    case tcp:
        return str("tcp");
    case tls:
        return str("tls");
    }
    return str::null;
}

str get_host_part(const str& text)
{
    const char* p = text.data();
    int n = text.length();
    int close = -1;
    for (int i = 0; i < n && close < 0; i++)
        if (p[i] == ']')
            close = i;
    // For "[::1]:5060", close is 4 and open 0, giving "::1"; with no "[" before it, open stays -1
    // and the host starts at the first byte.
    if (close >= 0) {
        int open = -1;
        for (int i = 0; i < close; i++)
            if (p[i] == '[')
                open = i;
        return text.substr(open + 1, close - open - 1).trim(str::lws);
    }
    for (int i = 0; i < n; i++)
        if (p[i] == ':')
            return text.left(i).trim(str::lws);
    return text;
}

str get_port_part(const str& text)
{
    const char* p = text.data();
    bool inside = false;
    for (int i = 0; i < text.length(); i++) {
        if (p[i] == '[')
            inside = true;
        else if (p[i] == ']')
            inside = false;
        else if (p[i] == ':' && !inside)
            return text.substr(i + 1).trim(str::lws);
    }
    return str::null;
}
