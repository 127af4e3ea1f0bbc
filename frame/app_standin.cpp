// frame/app_standin.cpp -- stand-in for the application call model, trunk
// calls, IVR service flags, star codes and the trunk set-up of the web
// administration (calls/, trunkcalls/, ivr/, starcodes/, webadmin/) until they
// land; each unit's own function replaces its line here.
#include "frame/neighbour_services.h"

void release_co_line(int)
{
    standin_called("release_co_line");
}

// Nothing on the core side sends bus texts yet; a text that arrives is dropped.
void dispatch_sns_event(const str&)
{
    standin_called("dispatch_sns_event");
}

void sns_reset()
{
    standin_called("sns_reset");
}

void supervise_co_lines()
{
}

void run_scheduled_calls()
{
}

void schedule_wakeup_calls()
{
    standin_called("schedule_wakeup_calls");
}

// The rhythm is the real one: the seconds to the next wall-clock multiple of 15.
int update_service_flags()
{
    walltime now = walltime_now();
    return 15 - (int)((now.ms / 1000) % 15);
}

void setup_all_trunks()
{
    standin_called("setup_all_trunks");
}
