// tests/common/line_peers.h -- the TCP end of the test daemons (pbx_test_bus,
// media_port_daemon): a listener on 127.0.0.1 at the port an environment
// variable names, and the peers connected to it, whose input is taken apart
// into lines. Polled from a timer of the daemon; never blocks.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <list>
#include <string>

struct line_peer {
    int fd;
    std::string input;   // bytes of an unfinished line
};

struct line_peers {
    int listener = -1;
    std::list<line_peer> peers;

    // Listens on the port in the environment variable; false when it is
    // unset or the port cannot be bound.
    bool open(const char* port_variable)
    {
        const char* port = getenv(port_variable);
        if (!port)
            return false;
        int s = socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_port = htons((uint16_t)atoi(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(s, (sockaddr*)&a, sizeof a) != 0 || listen(s, 8) != 0) {
            ::close(s);
            return false;
        }
        fcntl(s, F_SETFL, O_NONBLOCK);
        listener = s;
        return true;
    }

    // Accepts new peers, reads what they sent and hands every complete line
    // (LF ends it, a CR before the LF is dropped) to on_line with the peer's
    // descriptor; a peer that closed is dropped after its last lines.
    template <typename handler>
    void poll(const handler& on_line)
    {
        int fd;
        while (listener >= 0 && (fd = accept(listener, nullptr, nullptr)) >= 0) {
            fcntl(fd, F_SETFL, O_NONBLOCK);
            peers.push_back({fd, std::string()});
        }
        for (auto it = peers.begin(); it != peers.end();) {
            char buffer[4096];
            ssize_t n;
            while ((n = recv(it->fd, buffer, sizeof buffer, 0)) > 0)
                it->input.append(buffer, (size_t)n);
            size_t end;
            while ((end = it->input.find('\n')) != std::string::npos) {
                std::string line = it->input.substr(0, end);
                it->input.erase(0, end + 1);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                on_line(it->fd, line);
            }
            if (n == 0) {
                ::close(it->fd);
                it = peers.erase(it);
            } else {
                ++it;
            }
        }
    }

    // One turn of a hook daemon: listens on the port in port_variable once it
    // can, and answers every complete line with run(line) and a line feed.
    template <typename runner>
    void answer_lines(const char* port_variable, const runner& run)
    {
        if (listener < 0)
            open(port_variable);
        poll([&run](int fd, const std::string& line) {
            std::string reply = run(line) + "\n";
            send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
        });
    }

    // Sends text to every connected peer.
    void send_to_all(const std::string& text)
    {
        for (line_peer& p : peers)
            send(p.fd, text.data(), text.size(), MSG_NOSIGNAL);
    }
};
