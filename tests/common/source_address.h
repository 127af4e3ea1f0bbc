// tests/common/source_address.h -- what daemon tests of the IP access list
// share: a connection from a loopback address of the test's choice that the
// daemon refuses or answers, and the wall-clock stamps the daemon stores.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

// A wall-clock time stamp offset_ms from now as the daemon stores them (a
// registration's `ad`, an access-list row's `expires`): seconds, a dot and
// milliseconds without padding.
inline std::string saved_expiry(int64_t offset_ms)
{
    timeval tv;
    gettimeofday(&tv, nullptr);
    int64_t ms = (int64_t)tv.tv_sec * 1000 + tv.tv_usec / 1000 + offset_ms;
    return std::to_string(ms / 1000) + "." + std::to_string(ms % 1000);
}

// A TCP connection from the source address (127.0.0.x) to the port on
// 127.0.0.1, sending an HTTP request, that the peer ends at once: true when
// the first read sees the end (or a reset) instead of an answer.
inline bool closed_at_once_from(const char* source, int port)
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, source, &local.sin_addr);
    if (bind(s, (sockaddr*)&local, sizeof local) != 0) {
        close(s);
        return false;
    }
    sockaddr_in remote = {};
    remote.sin_family = AF_INET;
    remote.sin_port = htons((uint16_t)port);
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    bool closed = false;
    if (connect(s, (sockaddr*)&remote, sizeof remote) == 0) {
        timeval limit = {10, 0};
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        std::string request = "GET / HTTP/1.0\r\n\r\n";
        send(s, request.data(), request.size(), MSG_NOSIGNAL);
        char byte;
        closed = recv(s, &byte, 1, 0) <= 0 && errno != EAGAIN;
    }
    close(s);
    return closed;
}
