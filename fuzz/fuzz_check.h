// fuzz/fuzz_check.h -- the one assertion of the fuzz targets: a broken
// invariant aborts, so libFuzzer keeps the input as a crash.
#pragma once

#include <cstdlib>

inline void fuzz_check(bool ok)
{
    if (!ok)
        abort();
}
