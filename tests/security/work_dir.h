// Test-only: run a test inside a fresh working directory (the certificate code
// reads "certs/..." relative to it).
#pragma once

#include <unistd.h>

#include <string>

#include "tool_helpers.h"

namespace sec_test {

struct work_dir {
    temp_dir dir;
    std::string old;

    work_dir()
    {
        char buf[4096];
        old = getcwd(buf, sizeof buf) ? buf : "/";
        if (chdir(dir.path.c_str()) != 0)
            ADD_FAILURE() << "cannot enter " << dir.path;
        (void)!system("mkdir -p certs");
    }
    ~work_dir() { (void)!chdir(old.c_str()); }
};

} // namespace sec_test
