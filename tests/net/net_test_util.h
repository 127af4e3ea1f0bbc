// Helpers shared by the net tests: byte texts, and a private network namespace
// for the tests that must bind wildcards or fixed ports.
#pragma once

#include <net/if.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/udp.h"
#include "runtime/log.h"
#include "runtime/str.h"
#include "tests/common/private_network.h"
#include "tests/common/text.h"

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

// The loopback addresses as the sockets take them (network byte order).
inline const str v4_loopback = bytes_of({127, 0, 0, 1});
inline const str v6_loopback = bytes_of({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});

// Whether a datagram waits on u within five seconds.
inline bool readable(const UDP& u)
{
    pollfd p = {u.fd(), POLLIN, 0};
    return poll(&p, 1, 5000) == 1;
}

// Stores every log line in log_entries while it lives (no file, no writer).
struct log_capture {
    log_capture()
    {
        log_up = true;
        set_log_level(9);
        for (int category = 0; category < 15; category++)
            set_log_category(category, true);
        set_log_limit(-1);
        set_log_file(str(""));
        log_message(0, 0, str("-- capture starts --"), str::null);   // ends any repeat run
        log_mutex.lock();
        log_entries.clear();
        log_mutex.unlock();
    }
    ~log_capture() { log_up = false; }

    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        log_mutex.lock();
        for (const log_entry& e : log_entries)
            out.push_back(text_of(e.text));
        log_mutex.unlock();
        return out;
    }
    bool has(const std::string& line) const
    {
        for (const std::string& l : lines())
            if (l == line)
                return true;
        return false;
    }
};
