// A private network namespace for a test that binds wildcards or well-known
// ports (or starts a daemon that does): nothing else on the machine can hold
// them, and nothing the test binds reaches the host's network.
#pragma once

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

// Moves this process into a new network namespace whose only interface is a
// loopback brought up here. Each test runs in its own process, so the move
// lasts for one test. Needs root (CAP_SYS_ADMIN).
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

// Gives this namespace's loopback a further IPv4 address (an alias "lo:N"),
// so that a peer can send from an address that is not 127.0.0.0/8.
inline bool add_loopback_alias(const char* label, const char* address)
{
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0)
        return false;
    ifreq request;
    memset(&request, 0, sizeof(request));
    strncpy(request.ifr_name, label, IFNAMSIZ - 1);
    sockaddr_in* a = (sockaddr_in*)&request.ifr_addr;
    a->sin_family = AF_INET;
    bool ok = inet_pton(AF_INET, address, &a->sin_addr) == 1 && ioctl(s, SIOCSIFADDR, &request) == 0;
    close(s);
    return ok;
}
