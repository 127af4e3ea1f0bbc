// standins/web.cpp -- the waiters until they land (see the header).
#include "standins/web.h"

#include "standins/standin_log.h"

void post_state_change(int, int, const str&, const str&)
{
    standin_called("post_state_change");
}

int call_state_token = 0;

void post_call_state_change()
{
    call_state_token++;
}
