// frame/rtp_load.cpp -- the load meter of the RTP thread: time spent working
// against time spent waiting, summed per pass.
#include "frame/server_core.h"

std::atomic<int64_t> rtp_busy_ns{0};
std::atomic<int64_t> rtp_wait_ns{0};

// A pass that worked longer than this was held up (a blocked handler, a
// stopped process) and would swamp the figure.
static const int64_t longest_counted_work_ns = 50000000;

void account_rtp_load(const rtimestamp& work_start, const rtimestamp& wait_start, const rtimestamp& wait_end)
{
    if (work_start.ns == 0 || wait_start.ns == 0 || wait_end.ns == 0)
        return;
    int64_t work = wait_start.ns - work_start.ns;
    int64_t wait = wait_end.ns - wait_start.ns;
    if (work < 0 || wait < 0 || work > longest_counted_work_ns)
        return;
    rtp_busy_ns.fetch_add(work, std::memory_order_relaxed);
    rtp_wait_ns.fetch_add(wait, std::memory_order_relaxed);
}

int get_rtp_thread_load()
{
    int64_t busy = rtp_busy_ns.exchange(0, std::memory_order_relaxed);
    int64_t wait = rtp_wait_ns.exchange(0, std::memory_order_relaxed);
    int64_t total = busy + wait;
    if (total == 0)
        return 0;
    return (int)(busy * 100 / total);
}
