// runtime/str_block.h -- the block allocator behind every str and every new.
// Owns:    the 20 size classes (str::block_size: free lists, lists of
//          all blocks, counts), the large-block count and the statistics,
//          each thread's cache of freed small blocks, the 2 MB areas
//          the small classes' batches are cut from, and the ring locks.
// Lock:    the allocator lock (str_lock/str_unlock) guards the classes, batches
//          and statistics; the ring of a shared block is guarded by the ring lock
//          of that block (str_ring_lock), a word in the block's own header. Each
//          has a word of its own (the allocator lock a futex, the ring locks
//          spin words), not recursive, inert until the threads start like
//          every mutex. A ring lock holder never takes the allocator
//          lock, and no operation holds two ring locks. Functions marked "lock
//          held" expect the allocator lock held; the *_nolock functions of a
//          ring expect that ring's lock held.
// Runs on: any thread.
//
// Class blocks are taken from the system in batches and never given back; a freed
// class block goes onto its class's free list, or first into the freeing
// thread's cache when its class is small (taken and given back without the lock). Blocks above the largest class are
// rounded up to 32768 bytes and returned to the system when freed.
//
// A block never moves while a handle points into it, and nothing compacts a
// ring: any handle of the ring may be read in place by another thread at any
// moment (a log entry queued on the caller's thread and formatted by the
// writer), so only the handle's own user may ever change it. A small slice
// therefore keeps the whole block it was cut from; a holder that keeps such a
// slice for long and minds the memory copies it (str(s.data(), s.length())).
//
// Built with
// PBX_BLOCK_FORWARD (sanitizer and fuzz builds), every block is its own malloc and
// free, so the sanitizers see each one; sizes and capacities stay the same.
#pragma once

#include <atomic>
#include <cstdint>

class str;

// Block flags.
const uint16_t block_exposed = 1;      // a raw pointer into the data area was handed out
const uint16_t block_raw = 5;          // blocks of the global operator new

struct str_block {
    str_block* link;                   // next block in its class's list of all blocks
    str_block* free_next;              // next block on the free list while free
    str* owner;                        // one handle of the ring; null when free or raw
    uint32_t capacity;                 // data area size: class size or rounded large size
    std::atomic<uint16_t> flags;       // block_exposed or block_raw
    // The ring lock: 0 free, 1 held. In the header, so that the lock's line is
    // the one the block's users touch anyway, not a line that every thread's
    // blocks share; a block goes back only once its word is free (the last
    // leaver's release may still be on its way).
    std::atomic<uint16_t> ring_word;

    char* data() { return (char*)this + sizeof(str_block); }
};
static_assert(sizeof(str_block) == 32, "the header is six fields, 32 bytes");

struct str_size_class {
    uint32_t size;                     // data size of the class's blocks
    uint32_t batch;                    // blocks taken from the system at a time
    str_block* free_list;
    str_block* all_blocks;
    uint32_t count;                    // blocks ever created in the class
};

const int str_class_count = 20;
const int str_large_class = 20;        // class index of blocks above the largest class
const uint32_t str_large_round = 32768;

#ifdef PBX_BLOCK_FORWARD
const bool str_blocks_forwarded = true;
#else
const bool str_blocks_forwarded = false;
#endif

// The class table is str::block_size (runtime/str.h).
extern uint32_t allocated_memory;      // bytes asked of the system, headers included
extern uint32_t freed_memory;          // bytes of large blocks given back, headers included
extern uint32_t large_block_count;     // large blocks currently allocated
// Blocks handed out on this thread: every string's block, and the global new's
// blocks above the classes that the thread cache keeps; for benchmarks.
extern thread_local uint64_t blocks_handed_out;

int str_size_class_index(uint32_t size);    // 0..19, or 20 for a large block
uint32_t str_size_class_size(int size_class);

void str_lock();
void str_unlock();
// The ring lock of a block: every change of its ring of handles is made under it.
void str_ring_lock(const str_block* block);
void str_ring_unlock(const str_block* block);
// A number of the block's ring lock, 0..255 (a hash of its address): blocks
// with different numbers have different locks, as every two blocks do.
int str_ring_lock_index(const str_block* block);

// Lock held. A block of at least size bytes owned by owner (flags: this thread's tag).
str_block* get_cstring_static(uint32_t size, str* owner);
// Lock held. Class blocks back onto their free list, large blocks to the system.
void release_cstring(str_block* block);
// A block for a string's bytes, owned by owner: from this thread's cache of freed
// small blocks without the lock, else from get_cstring_static under it.
str_block* str_block_take(uint32_t size, str* owner);
// Gives back the block of a handle that was alone on it, once its ring lock is
// free: into this thread's cache without the lock, else release_cstring under it.
void str_block_give(str_block* block);
// The block whose data area begins at data (a pointer of the global operator new).
str_block* str_block_of(void* data);

// Marks a block exposed (lock not needed).
void str_block_expose(str_block* block);

// Over the handle's whole ring: the number of handles, their lowest start and
// highest end (the *_nolock forms with the ring's lock held).
int count_references_nolock(const str& handle, int& out_low_start, int& out_high_end);
int count_references(const str& handle, int& out_low_start, int& out_high_end);
// The number of handles in the handle's ring.
int remove_from_list(const str& handle);
int remove_from_list_nolock(const str& handle);

// "<total>: <size>/<count> ... <large count>".
void dump_everything(str& out);
// dump/quickinfo_<n>.txt with the summary, n counting from 1 in this run.
void quick_dump();
// dump/info.txt and one dump/s<address>-<handles>-<low>-<high>.bin per live string block.
// The files hold live secrets: they are created 0600 in a 0700 directory.
void write_memory_dump();
