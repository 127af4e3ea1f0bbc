// tests/common/wall_clock_preload.h -- the environment that makes the next
// daemon a test starts run on its own wall clock (tests/common/fixed_wall_clock):
// set while it lives, the environment as it was again when it goes. The
// test program's target depends on the fixed_wall_clock target.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/common/test_paths.h"

struct wall_clock_preload {
    std::string asan;       // ASAN_OPTIONS before
    bool ready = false;     // whether the preload library is there

    // The daemon's wall clock starts at start_seconds (since 1970). With
    // short_sleeps > 1, its sleeps of 10 s or more last 1/short_sleeps of
    // their time and the wall clock jumps over the rest.
    explicit wall_clock_preload(long long start_seconds, int short_sleeps = 1)
    {
        std::string clock = std::string(PBX_BIN_DIR) + "/fixed_wall_clock.so";
        ready = access(clock.c_str(), R_OK) == 0;
        asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
        // The library comes before the sanitizer's runtime.
        setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "verify_asan_link_order=0").c_str(), 1);
        setenv("LD_PRELOAD", clock.c_str(), 1);
        setenv("PBX_FIXED_WALL_CLOCK", std::to_string(start_seconds).c_str(), 1);
        setenv("PBX_SHORT_SLEEPS", std::to_string(short_sleeps).c_str(), 1);
    }

    ~wall_clock_preload()
    {
        unsetenv("LD_PRELOAD");
        unsetenv("PBX_FIXED_WALL_CLOCK");
        unsetenv("PBX_SHORT_SLEEPS");
        setenv("ASAN_OPTIONS", asan.c_str(), 1);
    }

    wall_clock_preload(const wall_clock_preload&) = delete;
    wall_clock_preload& operator=(const wall_clock_preload&) = delete;
};
