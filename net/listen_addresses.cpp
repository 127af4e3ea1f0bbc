// net/listen_addresses.cpp -- bind addresses from the port settings of the
// listening services.
#include "net/listen_addresses.h"

#include "net/host_port.h"
#include "net/ip_adr.h"
#include "net/ip_families.h"
#include "runtime/log.h"

str rtp_binding4;
str rtp_binding6;

void expand_listen_addresses(const str& text, std::list<str>& out)
{
    str rest = text.trim(str::lws);
    while (!rest.empty()) {
        int end = 0;
        while (end < rest.length() && rest.at(end) != ' ' && rest.at(end) != '\t')
            end++;
        str field = rest.left(end);
        // Dropping the blanks here means each pass starts on a field, so the loop consumes text
        // every time and ends.
        rest = rest.substr(end).trim_left(str::lws);
        str port = get_port_part(field);
        if (port.empty()) {
            if (system_ipv4)
                out.push_back("0.0.0.0/" + field);
            if (system_ipv6)
                out.push_back("[::]/" + field);
        } else {
            out.push_back(get_host_part(field) + "/" + port);
        }
    }
}

int bind_address_port(const str& bind_address, str& out_address, int default_port, const char* invalid_message)
{
    // Searches from the end; without a slash this reaches -1, the whole text is the address, and
    // port 0 leads to the default.
    int slash = bind_address.length() - 1;
    while (slash >= 0 && bind_address.at(slash) != '/')
        slash--;
    out_address = string_to_ip(slash < 0 ? bind_address : bind_address.left(slash));
    int port = slash < 0 ? 0 : bind_address.substr(slash + 1).to_int();
    if (port >= 1 && port <= 65535)
        return port;
    if (log_enabled(0, 0))
        log_message(0, 0, str::format(invalid_message, port, default_port), str::null);
    return default_port;
}

