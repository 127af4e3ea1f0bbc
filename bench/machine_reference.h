// bench/machine_reference.h -- a fixed piece of work, timed in thread CPU on
// the CPUs of the daemon's core threads, to read a run's CPU figures beside.
// On a virtual machine the CPU time that the same work takes moves with the
// host's load, by up to three times within minutes on the machines measured,
// and the guest is charged for it (no steal time is reported): a daemon's CPU
// a call moves with it. The work walks a table of 16 MiB by a chain of
// dependent reads, like the daemon's own pointer chasing, and is timed eight
// times; the figure is the mean.
#pragma once

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <cstdint>
#include <vector>

#include "bench/bench_daemon.h"

// Where the chain's end is kept, so that the work is not optimised away.
inline volatile uint32_t machine_reference_chain_end = 0;

// Nanoseconds of the clock (CLOCK_MONOTONIC, CLOCK_THREAD_CPUTIME_ID...).
inline int64_t clock_ns(clockid_t clock)
{
    timespec t;
    clock_gettime(clock, &t);
    return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

// Milliseconds of thread CPU the fixed work takes on the daemon's CPUs now
// (the mean of eight timings); the calling thread's CPUs are restored.
inline double machine_reference_ms()
{
    cpu_set_t own;
    pthread_getaffinity_np(pthread_self(), sizeof own, &own);
    cpu_set_t daemon = bench_daemon_cpus();
    pthread_setaffinity_np(pthread_self(), sizeof daemon, &daemon);
    const size_t entries = (size_t)1 << 22;
    std::vector<uint32_t> table(entries);
    for (size_t i = 0; i < entries; i++)
        table[i] = (uint32_t)(i * 2654435761u);
    const int timings = 8;
    double total = 0;
    uint32_t x = 1;
    for (int t = 0; t < timings; t++) {
        int64_t start = clock_ns(CLOCK_THREAD_CPUTIME_ID);
        for (size_t i = 0; i < entries; i++)
            x = x * 1664525u + table[(x >> 8) & (entries - 1)];
        total += (double)(clock_ns(CLOCK_THREAD_CPUTIME_ID) - start) / 1e6;
    }
    pthread_setaffinity_np(pthread_self(), sizeof own, &own);
    machine_reference_chain_end = x;
    return total / timings;
}
