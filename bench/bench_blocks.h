// bench/bench_blocks.h -- the block allocator's bytes in use, for benchmarks
// that count what a structure keeps: every str and every new of the process
// lives in those blocks.
#pragma once

#include "runtime/str.h"
#include "runtime/str_block.h"

// Bytes of the block allocator's classes in use: blocks made less those on
// the free lists, headers included. (The count of bytes ever taken from the
// system does not move when a run reuses the blocks an earlier run gave back.)
inline double block_bytes_in_use()
{
    double total = 0;
    for (int k = 0; k < str_class_count; k++) {
        const str_size_class& c = str::block_size[k];
        uint32_t free_blocks = 0;
        for (const str_block* b = c.free_list; b; b = b->free_next)
            free_blocks++;
        total += (double)(c.size + sizeof(str_block)) * (double)(c.count - free_blocks);
    }
    return total;
}
