// tests/common/bus_events.h -- the test's own connection to pbx_test_bus:
// command envelopes out, event lines in (each line one event, as the test
// bus writes it).
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "tests/common/daemon_runner.h"

// A command body in the envelope the bus reads, one line.
inline std::string bus_envelope(const std::string& command)
{
    return "<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:sns=\"http://bus.pbx.invalid/pbx\"><env:Body>" + command + "</env:Body></env:Envelope>\n";
}

// The slot number in an event's Call-ID field, "" when it has none.
inline std::string bus_event_slot(const std::string& event)
{
    std::smatch m;
    return std::regex_search(event, m, std::regex("<Call-ID>([0-9]+)</Call-ID>")) ? std::string(m[1]) : "";
}

struct bus_event_reader {
    int fd = -1;
    std::string pending;
    std::vector<std::string> seen;  // every whole line so far, in order

    bus_event_reader() = default;
    bus_event_reader(const bus_event_reader&) = delete;
    bus_event_reader& operator=(const bus_event_reader&) = delete;
    ~bus_event_reader()
    {
        if (fd >= 0)
            close(fd);
    }

    bool connect(int port)
    {
        fd = loopback_tcp_connect(port);
        return fd >= 0;
    }
    void send_command(const std::string& command) { send_all(fd, bus_envelope(command)); }

    // Reads what arrives within the next ms into seen; false once the bus
    // has closed the connection.
    bool read_for(int ms)
    {
        using clock = std::chrono::steady_clock;
        auto end = clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(end - clock::now()).count();
            pollfd p = {fd, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, left) != 1)
                return true;
            char chunk[4096];
            ssize_t n = recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                return false;
            pending.append(chunk, (size_t)n);
            size_t at;
            while ((at = pending.find('\n')) != std::string::npos) {
                seen.push_back(pending.substr(0, at));
                pending.erase(0, at + 1);
            }
        }
    }

    // The first line seen that holds text, waiting up to seconds; "".
    std::string wait_for(const std::string& text, int seconds)
    {
        for (int i = 0;; i++) {
            for (const std::string& line : seen)
                if (line.find(text) != std::string::npos)
                    return line;
            if (i >= seconds * 10 || !read_for(100))
                return "";
        }
    }

    // Whether the application's table comes to hold that many rows within
    // seconds, asking the bus again until it does: the application drops a
    // call's rows when it handles the core's events about it, which may come
    // after a peer has seen the call end. Only answers to its own requests
    // count.
    bool wait_rows(const std::string& table, int rows, int seconds)
    {
        const std::string prefix = "rows " + table + " ";
        const std::string want = prefix + std::to_string(rows);
        for (int i = 0; i < seconds * 4; i++) {
            size_t from = seen.size();
            send_all(fd, "!Rows\ttable=" + table + "\n");
            std::string answer = line_from(from, prefix, 20);
            if (answer == want)
                return true;
            usleep(250000);
        }
        return false;
    }

    // The first line from seen[from] on that starts with prefix, reading for
    // up to tenths tenths of a second; "".
    std::string line_from(size_t from, const std::string& prefix, int tenths)
    {
        for (int i = 0;; i++) {
            for (size_t k = from; k < seen.size(); k++)
                if (seen[k].compare(0, prefix.size(), prefix) == 0)
                    return seen[k];
            if (i >= tenths || !read_for(100))
                return "";
        }
    }

    // The lines seen so far that hold text.
    std::vector<std::string> lines_with(const std::string& text) const
    {
        std::vector<std::string> out;
        for (const std::string& line : seen)
            if (line.find(text) != std::string::npos)
                out.push_back(line);
        return out;
    }
};
