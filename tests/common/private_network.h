// A private network namespace for a test that binds wildcards or well-known
// ports (or starts a daemon that does): nothing else on the machine can hold
// them, and nothing the test binds reaches the host's network.
#pragma once

#include <net/if.h>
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
