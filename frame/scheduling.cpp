// frame/scheduling.cpp -- the requests of frame/scheduling.h.
#include "frame/scheduling.h"

#include <pthread.h>
#include <sched.h>

#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "runtime/log.h"

// Each request acts on the calling thread alone, through pthread calls, and reports a refusal by
// returning false. Both affinity functions share one helper that turns the setting into a mask and
// applies it; they differ in whether success is logged.
bool set_realtime_scheduling()
{
    sched_param param = {};
    param.sched_priority = sched_get_priority_min(SCHED_RR);
    if (pthread_setschedparam(pthread_self(), SCHED_RR, &param) != 0) {
        if (log_enabled(0, 0))
            log_message(0, 0, "Could not set scheduling priority", str::null);
        return false;
    }
    if (log_enabled(0, 5))
        log_message(0, 5, str::format("Set scheduling priority to %d", param.sched_priority), str::null);
    return true;
}

unsigned affinity_mask_value(const str& setting)
{
    return setting.is_number() ? setting.to_uint() : 1u;
}

// Binds the calling thread to the CPUs of setting affinity_mask; the mask.
static bool bind_to_affinity_mask(unsigned& mask)
{
    // Stored before the bind is tried, so the caller can log the mask after a refusal too.
    mask = affinity_mask_value(get_setting(setting_affinity_mask));
    cpu_set_t set;
    CPU_ZERO(&set);
    // Mask 5 picks CPUs 0 and 2. A shift by 32 or more would be undefined, so higher CPUs cannot
    // be chosen.
    for (int cpu = 0; cpu < 32; cpu++)
        if (mask & (1u << cpu))
            CPU_SET(cpu, &set);
    // CPUs the host lacks are ignored while one usable CPU remains; an empty set is refused.
    return pthread_setaffinity_np(pthread_self(), sizeof set, &set) == 0;
}

static void log_affinity_refused(unsigned mask)
{
    if (log_enabled(0, 2))
        log_message(0, 2, str::format("Set process affinity to %d failed", mask), str::null);
}

bool set_process_affinity()
{
    unsigned mask = 0;
    bool ok = bind_to_affinity_mask(mask);
    if (ok && log_enabled(0, 5))
        log_message(0, 5, str::format("Set process affinity to %d", mask), str::null);
    if (!ok)
        log_affinity_refused(mask);
    return ok;
}

bool join_rtp_thread_cpus()
{
    unsigned mask = 0;
    bool ok = bind_to_affinity_mask(mask);
    if (!ok)
        log_affinity_refused(mask);
    return ok;
}
