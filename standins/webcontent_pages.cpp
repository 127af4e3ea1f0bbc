// standins/webcontent_pages.cpp -- feature tests and loops until they land
// (see the header).
#include "standins/webcontent_pages.h"

#include "runtime/log.h"
#include "web/http_request.h"

bool feature_test(http_request& request, const str& feature)
{
    if (feature == "linux")
        return true;
    if (feature == "root")
        return request.session && request.session->level == level_system_admin;
    return false;
}

void expand_web_loop(http_request&, const str& arguments, const str&, const str&)
{
    if (log_enabled(5, 3))
        log_message(5, 3, str::format("Unknown loop type %s", arguments.field(0, ' ')), str::null);
}
