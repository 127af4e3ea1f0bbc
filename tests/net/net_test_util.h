// Helpers shared by the net tests: byte texts, and a private network namespace
// for the tests that must bind wildcards or fixed ports.
#pragma once

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "runtime/str.h"

inline std::string text_of(const str& s)
{
    return std::string(s.length() ? s.data() : "", (size_t)s.length());
}

inline std::string hex_of(const str& s)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (int i = 0; i < s.length(); i++) {
        out += digits[s.at(i) >> 4];
        out += digits[s.at(i) & 15];
    }
    return out;
}

inline str bytes_of(std::initializer_list<int> bytes)
{
    str out;
    for (int b : bytes)
        out.append((char)b);
    return out;
}

// Moves this process into a new network namespace whose only interface is a
// loopback brought up here, so a test can bind wildcards and well-known ports
// without touching the host's network. Each test runs in its own process.
inline bool enter_private_network()
{
    if (unshare(CLONE_NEWNET) != 0)
        return false;
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0)
        return false;
    ifreq request;
    memset(&request, 0, sizeof(request));
    strcpy(request.ifr_name, "lo");
    bool ok = ioctl(s, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP;
    ok = ok && ioctl(s, SIOCSIFFLAGS, &request) == 0;
    close(s);
    return ok;
}
