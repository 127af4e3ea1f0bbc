// standins/distribution.cpp -- call distribution until it lands (see the header).
#include "standins/distribution.h"

#include "standins/standin_log.h"

void acd_on_hangup(int, int)
{
    standin_called("acd::on_hangup");
}

void hunt_on_hangup(int, int)
{
    standin_called("hunt::on_hangup");
}

void page_recorded_message(int)
{
    standin_called("page_recorded_message");
}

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

int pickup_directed(int, int, const str&, int)
{
    standin_called("pickup_directed");
    return 0;
}

int pickup_undirected(int, int)
{
    standin_called("pickup_undirected");
    return 0;
}

int find_parked_call(int, int, const str&)
{
    standin_called("find_parked_call");
    return 0;
}
