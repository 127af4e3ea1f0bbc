// Test and benchmark helper: free ports and waiting for a peer's listener on
// loopback. Header only, plain sockets, no pbx library.
#pragma once

#include <ctime>
#include <mutex>
#include <random>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A port that was free a moment ago for SOCK_STREAM or SOCK_DGRAM, drawn at
// random below the kernel's ephemeral range (32768-60999 here): the daemons
// under test bind their DNS sockets and outgoing connections in that range,
// and a port taken from it could be gone again before the daemon binds it.
inline int free_port(int type)
{
    static std::mt19937 draw((unsigned)getpid() * 2654435761u ^ (unsigned)time(nullptr));
    static std::mutex draw_mutex;
    for (int attempt = 0; attempt < 1000; attempt++) {
        int port;
        {
            std::lock_guard<std::mutex> hold(draw_mutex);
            port = 20000 + (int)(draw() % 12000);
        }
        int s = socket(AF_INET, type, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_port = htons((uint16_t)port);
        a.sin_addr.s_addr = htonl(INADDR_ANY);
        bool ok = bind(s, (sockaddr*)&a, sizeof a) == 0;
        close(s);
        if (ok)
            return port;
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

// The same, retried every 50 ms for up to ms.
inline int connect_loopback_retrying(int port, int ms)
{
    for (int waited = 0; waited <= ms; waited += 50) {
        int s = loopback_tcp_connect(port);
        if (s >= 0)
            return s;
        usleep(50000);
    }
    return -1;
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
