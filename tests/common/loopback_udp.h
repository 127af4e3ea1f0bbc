// tests/common/loopback_udp.h -- a test's own UDP socket on 127.0.0.1: it
// sends raw datagrams to a port there and reads what comes back, with a
// limit on each wait, for tests that play a peer the ordinary clients
// cannot (strangers, lost acknowledgements, many peers in one process).
// Owns:    its descriptor.
// Lock:    none; one thread uses one socket.
// Runs on: the test's threads.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

struct loopback_udp {
    int fd = -1;
    int port = 0;       // the bound port

    explicit loopback_udp(int wait_seconds = 10)
    {
        fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, (sockaddr*)&a, sizeof a);
        socklen_t length = sizeof a;
        getsockname(fd, (sockaddr*)&a, &length);
        port = ntohs(a.sin_port);
        timeval limit{wait_seconds, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    loopback_udp(const loopback_udp&) = delete;
    loopback_udp& operator=(const loopback_udp&) = delete;
    ~loopback_udp() { close(fd); }

    void send_to(int to_port, const std::string& bytes)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons((uint16_t)to_port);
        sendto(fd, bytes.data(), bytes.size(), 0, (sockaddr*)&to, sizeof to);
    }

    // The next datagram and the port it came from; empty when none came
    // within the wait.
    std::string receive(int& from_port)
    {
        char buffer[65536];
        sockaddr_in from{};
        socklen_t length = sizeof from;
        ssize_t n = recvfrom(fd, buffer, sizeof buffer, 0, (sockaddr*)&from, &length);
        from_port = ntohs(from.sin_port);
        return n < 0 ? std::string() : std::string(buffer, (size_t)n);
    }
};
