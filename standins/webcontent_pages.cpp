// standins/webcontent_pages.cpp -- the loops until they land
// (see the header).
#include "standins/webcontent_pages.h"

#include "runtime/log.h"
#include "web/http_request.h"

void expand_web_loop(http_request&, const str& arguments, const str&, const str&)
{
    if (log_enabled(5, 3))
        log_message(5, 3, str::format("Unknown loop type %s", arguments.field(0, ' ')), str::null);
}
