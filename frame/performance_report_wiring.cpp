// frame/performance_report_wiring.cpp -- the thread counts of the performance
// report (see the header).
#include "frame/performance_report_wiring.h"

#include "frame/server_core.h"
#include "frame/threads.h"

performance_report_hooks performance_report_entries()
{
    return performance_report_hooks{get_sip_thread_count, get_http_thread_count};
}
