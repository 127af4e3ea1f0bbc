// fuzz/fuzz_scratch.h -- the working directory of a fuzz target that reads or
// writes the tables: a fresh directory under /tmp, entered on the first input
// and removed when the program exits.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "fuzz/fuzz_check.h"

inline std::string fuzz_scratch;

inline void fuzz_remove_scratch_directory()
{
    std::error_code ignored;
    std::filesystem::remove_all(fuzz_scratch, ignored);
}

// True on the first call, after entering "/tmp/<prefix>-XXXXXX"; false later.
inline bool fuzz_enter_scratch_directory(const char* prefix)
{
    if (!fuzz_scratch.empty())
        return false;
    std::string name = std::string("/tmp/") + prefix + "-XXXXXX";
    fuzz_check(mkdtemp(name.data()) != nullptr && chdir(name.c_str()) == 0);
    fuzz_scratch = name;
    atexit(fuzz_remove_scratch_directory);
    return true;
}
