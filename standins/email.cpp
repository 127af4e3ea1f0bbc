// standins/email.cpp -- email, reports and graphs (email/) until it lands (see
// the header).
#include "standins/email.h"

#include "standins/standin_log.h"

void run_email_client()
{
    standin_thread_wait("run_email_client");
}

void send_system_event_email(int, const str&, const str&, const str&)
{
    standin_called("send_system_event_email");
}

void init_usage_graphs()
{
    standin_called("init_usage_graphs");
}

void record_call_usage(const str&, const walltime&, int, int)
{
}

void record_registration_usage(const walltime&, int, int)
{
}

void send_extension_status_email(int)
{
    standin_called("send_extension_status_email");
}
