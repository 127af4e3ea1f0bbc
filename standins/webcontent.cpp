// standins/webcontent.cpp -- the web page content until it lands (see the header).
#include "standins/webcontent.h"

#include "standins/standin_log.h"

str build_console_extension_update(int, const str&, const str&)
{
    return str();
}

str build_console_call_update(int, int, int, bool)
{
    standin_called("build_console_call_update");
    return str();
}

str build_console_orbit_update(int, int, int, int)
{
    return str();
}
