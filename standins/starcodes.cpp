// standins/starcodes.cpp -- scheduled calls until the caller scripts land.
#include "standins/starcodes.h"

#include "standins/standin_log.h"

void run_scheduled_calls()
{
}

void schedule_wakeup_calls()
{
    standin_called("schedule_wakeup_calls");
}

str next_wakeup_time(const str& time_of_day, const str&)
{
    standin_called("next_wakeup_time");
    return time_of_day;
}

void add_scheduled_call(const str&, int, const str&, const str&, const str&)
{
    standin_called("add_scheduled_call");
}

void remove_scheduled_call(int, const str&)
{
    standin_called("remove_scheduled_call");
}

void starcode::on_route(const str&, int)
{
    standin_called("starcode::on_route");
}

void starcode::on_dtmf(const str&)
{
    standin_called("starcode::on_dtmf");
}

bool starcode::on_hold(bool)
{
    standin_called("starcode::on_hold");
    return true;
}

void starcode::on_eof()
{
    standin_called("starcode::on_eof");
}

void caller::on_connected(const dialog_response_event&)
{
    standin_called("caller::on_connected");
}

void caller::on_failed(int, const dialog_response_event&, const str&)
{
    standin_called("caller::on_failed");
}

void caller::on_dtmf(const str&)
{
    standin_called("caller::on_dtmf");
}

void caller::on_timeout(const str&, const str&)
{
    standin_called("caller::on_timeout");
}

bool caller::on_hold(bool)
{
    standin_called("caller::on_hold");
    return false;
}

void caller::on_eof()
{
    standin_called("caller::on_eof");
}

bool extension_permits(int, int, const str&, bool default_value)
{
    standin_called("extension_permits");
    return default_value;
}
