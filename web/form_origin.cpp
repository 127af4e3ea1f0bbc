// web/form_origin.cpp -- the Origin and Referer check (see the header).
#include "web/form_origin.h"

#include "runtime/log.h"
#include "web/http_request.h"

str origin_host(const str& value)
{
    int scheme_end = value.find(str("://"));
    if (scheme_end < 0)
        return value;
    return value.substr(scheme_end + 3).field(0, '/');
}

bool form_origin_allowed(const http_request& request)
{
    str origin = request.request_head.header_value("Origin", ':', " \t");
    // Referer only stands in for an empty Origin; it cannot rescue one that names another host.
    if (origin.empty())
        origin = request.request_head.header_value("Referer", ':', " \t");
    if (origin.empty())
        return true;
    str host = request.request_head.header_value("Host", ':', " \t");
    if (!host.empty() && origin_host(origin).equals_nocase(host))
        return true;
    if (log_enabled(5, 3))
        log_message(5, 3, str::format("Form actions refused: %s is not the host %s", origin, host), str::null);
    return false;
}
