// standins/distribution.cpp -- call distribution until it lands (see the header).
#include "standins/distribution.h"

#include "standins/standin_log.h"

void acd_agent_login_all(int)
{
    standin_called("acd_agent_login_all");
}

void acd_agent_logout_all(int)
{
    standin_called("acd_agent_logout_all");
}

void record_agent_login_all(int, const str&, const str&)
{
    standin_called("record_agent_login_all");
}

void acd_serve_next_call(int)
{
    standin_called("acd::serve_next_call");
}
