// net/host_port.cpp -- splitting "host:port" texts.
#include "net/host_port.h"

// The scan stops at whichever comes first, a "]" or a ":" outside brackets. "[::1]:5060" gives
// "::1" and "pbx:5060" gives "pbx"; IPv6 needs its brackets here, since "fe80::1" would give
// "fe80".
str get_host_part(const str& text)
{
    const char* p = text.data();
    int n = text.length();
    int open = -1;
    for (int i = 0; i < n; i++) {
        if (p[i] == '[') {
            open = i;
        } else if (p[i] == ']') {
            return text.substr(open + 1, i - open - 1).trim(str::lws);
        } else if (p[i] == ':' && open < 0) {
            return text.left(i).trim(str::lws);
        }
    }
    return text;
}

// Colons inside brackets belong to the address, so "[::1]:5060" gives "5060".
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
