// Test and benchmark helper: free ports and waiting for a peer's listener on
// loopback. Header only, plain sockets, no pbx library.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <poll.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/common/wait_until.h"

// Claims port for five minutes among all test processes of the machine: tests
// run side by side, each picks ports and starts a daemon or a peer on them
// later, and two picking the same free port would make one fail to bind it.
// A slow test (sanitizers, a loaded machine) may bind its last port more than
// a minute after it picked it, so a claim outlives the longest test. A claim
// file holds the claiming process's id; the process gives its claims back
// when it exits (its daemons and peers are gone by then), so the claims alive
// at a time are those of running tests rather than every port picked in the
// last five minutes, which left too few blocks of free ports in a full run.
const int test_port_claim_seconds = 300;

inline std::string test_port_claim_path(int port)
{
    return "/tmp/pbx-test-ports/" + std::to_string(port);
}

// The ports this process claimed, for their release at its exit.
struct test_port_claims {
    std::mutex lock;
    std::vector<int> ports;
    pid_t owner = 0;
};

inline test_port_claims& own_test_port_claims()
{
    static test_port_claims claims;
    return claims;
}

// Removes the claim file when this process wrote it.
inline void release_own_claim_file(int port)
{
    std::string path = test_port_claim_path(port);
    char text[32] = {0};
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return;
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n > 0 && atoi(text) == (int)getpid())
        unlink(path.c_str());
}

inline void release_own_test_ports()
{
    test_port_claims& claims = own_test_port_claims();
    std::lock_guard<std::mutex> hold(claims.lock);
    // A forked child that exits leaves its parent's claims alone.
    if (claims.owner != getpid())
        return;
    for (int port : claims.ports)
        release_own_claim_file(port);
    claims.ports.clear();
}

inline void remember_test_port_claim(int port)
{
    test_port_claims& claims = own_test_port_claims();
    std::lock_guard<std::mutex> hold(claims.lock);
    if (claims.owner != getpid()) {
        claims.ports.clear();
        claims.owner = getpid();
        std::atexit(release_own_test_ports);
    }
    claims.ports.push_back(port);
}

inline bool claim_test_port(int port)
{
    mkdir("/tmp/pbx-test-ports", 0777);
    std::string path = test_port_claim_path(port);
    int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0666);
    if (fd >= 0) {
        std::string pid = std::to_string(getpid()) + "\n";
        ssize_t written = write(fd, pid.data(), pid.size());
        (void)written;
        close(fd);
        remember_test_port_claim(port);
        return true;
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || time(nullptr) - st.st_mtime <= test_port_claim_seconds)
        return false;
    // A stale claim: whoever renames it away takes the port.
    std::string taken = path + "." + std::to_string(getpid());
    if (rename(path.c_str(), taken.c_str()) != 0)
        return false;
    unlink(taken.c_str());
    return claim_test_port(port);
}

// Gives back a claim of this process that it will not use after all (a block
// of ports it could only partly claim), so that others may pick the port.
inline void release_test_port(int port)
{
    test_port_claims& claims = own_test_port_claims();
    {
        std::lock_guard<std::mutex> hold(claims.lock);
        std::vector<int>& ports = claims.ports;
        for (size_t i = 0; i < ports.size(); i++)
            if (ports[i] == port) {
                ports.erase(ports.begin() + (long)i);
                break;
            }
    }
    release_own_claim_file(port);
}

// A number drawn at random, shared by the port pickers of this process.
inline unsigned test_port_draw()
{
    static std::mt19937 draw((unsigned)getpid() * 2654435761u ^ (unsigned)time(nullptr));
    static std::mutex draw_mutex;
    std::lock_guard<std::mutex> hold(draw_mutex);
    return draw();
}

// Whether a socket of that type could bind port on every IPv4 address a
// moment ago.
inline bool port_is_free(int port, int type)
{
    int s = socket(AF_INET, type, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port);
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    bool ok = bind(s, (sockaddr*)&a, sizeof a) == 0;
    close(s);
    return ok;
}

// A port that was free a moment ago for SOCK_STREAM or SOCK_DGRAM, drawn at
// random below the kernel's ephemeral range (32768-60999 here), where the
// daemons under test bind their DNS sockets and outgoing connections, and
// claimed so that no other test process picks it while the test may still use it.
inline int free_port(int type)
{
    for (int attempt = 0; attempt < 1000; attempt++) {
        int port = 10000 + (int)(test_port_draw() % 22000);
        // Claimed before the trial bind: a trial bind of a port another
        // test claimed could make its peer's bind fail just then.
        if (!claim_test_port(port))
            continue;
        if (port_is_free(port, type))
            return port;
        release_test_port(port);
    }
    return 0;
}

// 127.0.0.1:port as a socket address.
inline sockaddr_in loopback_address(int port)
{
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// The next datagram of a UDP socket, "" when none comes within wait_ms.
inline std::string udp_receive(int fd, int wait_ms)
{
    pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, wait_ms) != 1)
        return "";
    char buffer[65536];
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    return n > 0 ? std::string(buffer, (size_t)n) : "";
}

// A UDP socket bound to 127.0.0.1 on a port the kernel picks (out_port); -1
// when none can be made.
inline int loopback_udp_socket(int& out_port)
{
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = loopback_address(0);
    socklen_t length = sizeof a;
    if (s < 0 || bind(s, (sockaddr*)&a, sizeof a) != 0 || getsockname(s, (sockaddr*)&a, &length) != 0) {
        if (s >= 0)
            close(s);
        return -1;
    }
    out_port = ntohs(a.sin_port);
    return s;
}

// One datagram to 127.0.0.1:port.
inline void udp_send_to(int fd, int port, const std::string& text)
{
    sockaddr_in a = loopback_address(port);
    sendto(fd, text.data(), text.size(), 0, (sockaddr*)&a, sizeof a);
}

// A TCP connection to 127.0.0.1:port; -1 when nothing accepts it.
inline int loopback_tcp_connect(int port)
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback_address(port);
    if (connect(s, (sockaddr*)&a, sizeof a) == 0)
        return s;
    close(s);
    return -1;
}

// The same, retried for up to ms.
inline int connect_loopback_retrying(int port, int ms)
{
    int s = -1;
    wait_until([&] { return (s = loopback_tcp_connect(port)) >= 0; }, ms / 1000.0);
    return s;
}

// Waits until something accepts TCP connections on 127.0.0.1:port.
inline bool wait_tcp_listening(int port, int ms)
{
    int s = connect_loopback_retrying(port, ms);
    if (s < 0)
        return false;
    close(s);
    return true;
}

// Whether a UDP socket could bind port on every IPv4 address a moment ago.
inline bool udp_port_is_free(int port)
{
    return port_is_free(port, SOCK_DGRAM);
}

// Whether some UDP socket of this host is bound to the port, read from the
// kernel's socket tables. A wait for a peer's bind looks this way rather
// than by binding the port itself: a trial bind holds the port for a moment,
// and a peer binding it just then fails with "Address already in use".
inline bool udp_port_is_bound(int port)
{
    char wanted[8];
    snprintf(wanted, sizeof wanted, ":%04X", port & 0xffff);
    for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
        FILE* f = fopen(table, "r");
        if (f == nullptr)
            continue;
        char line[512];
        bool found = false;
        while (!found && fgets(line, sizeof line, f) != nullptr) {
            // "  sl  local_address rem_address ...": the local address is the
            // second field, its port four hex digits after the colon.
            char local[64];
            if (sscanf(line, "%*s %63s", local) != 1)
                continue;
            const char* colon = strrchr(local, ':');
            found = colon != nullptr && strcmp(colon, wanted) == 0;
        }
        fclose(f);
        if (found)
            return true;
    }
    return false;
}

// A port free for TCP and UDP alike.
inline int free_tcp_udp_port()
{
    for (;;) {
        int port = free_port(SOCK_STREAM);
        if (port <= 0 || udp_port_is_free(port))
            return port;
        release_test_port(port);
    }
}

// An even port whose next count - 1 are free for UDP too, all claimed, the
// first free for TCP as well. 0 when none is found; the claims of a draw that
// fails are given back, so a long search does not hold other tests' ports.
// The start is drawn among even ports only, and many times: while the whole
// suite runs, thousands of ports are claimed, and a block of 32 unclaimed
// ones in a row is rare enough that a few hundred draws could miss it.
inline int free_port_block(int count)
{
    const int span = 22000 - count;
    for (int attempt = 0; attempt < 20000; attempt++) {
        int port = 10000 + 2 * (int)(test_port_draw() % (unsigned)(span / 2));
        std::vector<int> claimed;
        bool all_free = true;
        for (int next = port; next < port + count && all_free; next++) {
            all_free = claim_test_port(next);
            if (all_free)
                claimed.push_back(next);
            all_free = all_free && udp_port_is_free(next) && (next != port || port_is_free(port, SOCK_STREAM));
        }
        if (all_free)
            return port;
        for (int p : claimed)
            release_test_port(p);
    }
    return 0;
}

// An even port whose next three are free for UDP too, all four claimed: a
// media peer (sipp -mp) binds RTP there, RTCP above it, and video after.
// 0 when none is found.
inline int free_media_port()
{
    return free_port_block(4);
}
