// standins/web.cpp -- the waiters and the answer for unbuilt files until
// their parts land (see the header).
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

unbuilt_web_answer answer_unbuilt_web_file(const str& file)
{
    return unbuilt_web_answer{"404 Not Found", "File " + file + " not found"};
}
