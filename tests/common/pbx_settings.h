// tests/common/pbx_settings.h -- the one writer of the settings file (pbx.xml)
// of the daemons tests start. It spreads the daemon's core threads over the
// CPUs the test may use: the daemon binds its RTP, SIP and queue threads to
// the CPUs of affinity_mask, CPU 0 unless set, and tests run many daemons at
// once, which would otherwise all queue on one CPU.
#pragma once

#include <sched.h>

#include <fstream>
#include <string>

// <affinity_mask> with every CPU this process may use; "" when the elements
// set the mask themselves or the CPUs are unknown.
inline std::string spread_threads_element(const std::string& elements)
{
    cpu_set_t own;
    if (elements.find("<affinity_mask>") != std::string::npos || sched_getaffinity(0, sizeof own, &own) != 0)
        return "";
    unsigned mask = 0;
    for (int cpu = 0; cpu < 32; cpu++)
        if (CPU_ISSET(cpu, &own))
            mask |= 1u << cpu;
    return mask ? "<affinity_mask>" + std::to_string(mask) + "</affinity_mask>" : "";
}

// The whole settings file with the elements, the threads spread.
inline std::string pbx_settings_document(const std::string& elements)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<pbx-config>" + spread_threads_element(elements) +
           elements + "</pbx-config>";
}

inline void write_pbx_settings(const std::string& dir, const std::string& elements)
{
    std::ofstream(dir + "/pbx.xml", std::ios::binary) << pbx_settings_document(elements);
}
