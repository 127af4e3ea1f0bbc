// tests/corebus/udp_registrar.h -- a provider's registrar, outbound proxy or
// STUN server as a plain UDP socket of the test: it sees every datagram the
// daemon sends (REGISTERs, keep-alives, binding requests) and answers a
// REGISTER with whatever status the test chooses.
#pragma once

#include <string>

#include "tests/common/ports.h"

// Header value of the first line starting "Name: " (empty when none).
inline std::string udp_registrar_header(const std::string& message, const std::string& name)
{
    size_t p = message.find("\r\n" + name + ": ");
    if (p == std::string::npos)
        return "";
    p += name.size() + 4;
    return message.substr(p, message.find("\r\n", p) - p);
}

// The answer to a REGISTER: its Via, From, To (with a tag), Call-ID and CSeq;
// a 2xx also carries its Contact granted for an hour. extra: header lines,
// each ending in CR LF.
inline std::string udp_registrar_answer(const std::string& request, const std::string& status,
                                        const std::string& extra = "")
{
    std::string out = "SIP/2.0 " + status + "\r\n";
    for (const char* name : {"Via", "From"})
        out += std::string(name) + ": " + udp_registrar_header(request, name) + "\r\n";
    out += "To: " + udp_registrar_header(request, "To") + ";tag=reg1\r\n";
    for (const char* name : {"Call-ID", "CSeq"})
        out += std::string(name) + ": " + udp_registrar_header(request, name) + "\r\n";
    if (status[0] == '2')
        out += "Contact: " + udp_registrar_header(request, "Contact") + ";expires=3600\r\n";
    return out + extra + "Content-Length: 0\r\n\r\n";
}

// The next datagram that starts with prefix, skipping others, within the
// seconds given; empty when none comes.
inline std::string udp_registrar_wait(int fd, const std::string& prefix, int seconds)
{
    for (int i = 0; i < seconds * 10; i++) {
        std::string m = udp_receive(fd, 100);
        if (!m.empty() && m.compare(0, prefix.size(), prefix) == 0)
            return m;
    }
    return "";
}
