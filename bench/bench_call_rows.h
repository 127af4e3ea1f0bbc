// bench/bench_call_rows.h -- rows the in-process benchmarks of the
// application build: cells set without writing row files, a fresh working
// directory to build them in, and a call of two extension legs.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

#include "db/schema.h"

inline void set_bench_cells(table& t, int row, std::initializer_list<std::pair<const char*, const char*>> cells)
{
    for (auto& cell : cells)
        t.set(row, cell.first, cell.second, false, false);
}

// A fresh directory under /tmp made the working directory for the life of
// the object (the old one back and the directory removed at the end);
// entered is false when it could not be made.
struct bench_directory {
    std::string dir;
    std::string old_dir;
    bool entered = false;

    explicit bench_directory(const char* name)
    {
        std::string pattern = std::string("/tmp/") + name + ".XXXXXX";
        char old[4096];
        if (!mkdtemp(pattern.data()) || !getcwd(old, sizeof old) || chdir(pattern.c_str()) != 0)
            return;
        dir = pattern;
        old_dir = old;
        entered = true;
    }
    ~bench_directory()
    {
        if (!entered || chdir(old_dir.c_str()) != 0)
            return;
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

// A call object in state "alerting" from the caller's extension leg (its
// primary leg) to the callee's; the call object's id.
inline int make_two_leg_call(int caller_ext, int callee_ext, const char* from, const char* to)
{
    int call = cobjs.new_row(false);
    int first = legs.new_row(false), second = legs.new_row(false);
    set_bench_cells(cobjs, call, {{"state", "alerting"}, {"from", from}, {"to", to}});
    cobjs.set(call, "leg", str(first, 0), false, false);
    legs.set(first, "ext", str(caller_ext, 0), false, false);
    legs.set(first, "cid", "a84b4c76e66710@pc33.example", false, false);
    legs.set(second, "ext", str(callee_ext, 0), false, false);
    legs.set(second, "cid", "b84b4c76e66710@pbx", false, false);
    legs.set(first, "ref", str(call, 0), false, false);
    legs.set(second, "ref", str(call, 0), false, false);
    return call;
}
