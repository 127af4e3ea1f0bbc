// standins/distribution.cpp -- call distribution until it lands (see the header).
#include "standins/distribution.h"

#include "runtime/log.h"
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

str build_acd_call_directory_xml(int, int acd_account_id)
{
    return str::format("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<OrvaDirectory><Title>Queue %d</Title>"
                       "</OrvaDirectory>\r\n",
                       acd_account_id);
}

int park_call_standin_answer = 0;

int park_call(int account_id, int leg, const str& orbit)
{
    standin_called("park_call");
    if (log_enabled(0, 8))
        log_message(0, 8, str::format("park_call account %d leg %d orbit %s", account_id, leg, orbit), str::null);
    return park_call_standin_answer;
}
