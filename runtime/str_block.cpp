// runtime/str_block.cpp -- size classes, batches, statistics, dumps and the ring locks.
#include "runtime/str_block.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "runtime/files.h"
#include "runtime/log_alert.h"
#include "runtime/mutex.h"
#include "runtime/str.h"

// Sizes are 2^(k+7) - 96 and batches halve from 64 down to 1, so a batch of the
// small classes is one system allocation of 4 to 8 KB.
#define SIZE_CLASS(k) {(1u << ((k) + 7)) - 96u, ((k) < 6 ? 64u >> (k) : 1u), nullptr, nullptr, 0}
str_size_class str::block_size[20] = {
    SIZE_CLASS(0),  SIZE_CLASS(1),  SIZE_CLASS(2),  SIZE_CLASS(3),  SIZE_CLASS(4),
    SIZE_CLASS(5),  SIZE_CLASS(6),  SIZE_CLASS(7),  SIZE_CLASS(8),  SIZE_CLASS(9),
    SIZE_CLASS(10), SIZE_CLASS(11), SIZE_CLASS(12), SIZE_CLASS(13), SIZE_CLASS(14),
    SIZE_CLASS(15), SIZE_CLASS(16), SIZE_CLASS(17), SIZE_CLASS(18), SIZE_CLASS(19),
};
#undef SIZE_CLASS

unsigned str::allocated_size = 0;
uint32_t allocated_memory = 0;
uint32_t freed_memory = 0;
uint32_t large_block_count = 0;
thread_local uint64_t blocks_handed_out = 0;

const uint32_t header_size = sizeof(str_block);

// The allocator lock guards the classes, batches and statistics; each ring
// of a shared block is guarded by the ring lock in the block's header. The
// allocator lock is a futex word (0 free, 1 held, 2 held with a sleeper): one
// atomic operation each way. A ring lock is a spin word: one atomic operation
// to take it and a plain store to release it, since it is taken a few
// thousand times a call set-up, held for a dozen instructions and nearly never
// contended, and the locked instruction of a futex release was half of its
// cost; a waiter spins, then yields, then naps. It sits in the block's header
// because a table of locks shared by all blocks put every ring change on a
// line that the other threads' ring changes had just taken away; the header's
// line mostly stays with the thread that uses the block. Nothing nests two
// locks except the memory dump, which takes a ring lock under the allocator
// lock; no ring lock holder ever takes the allocator lock. The allocator lock
// is constant-initialised, so it works from the first static initialiser to
// the very end of the process; both are inert, like every mutex, until the
// threads start.
static std::atomic<int> alloc_word{0};

// Spins before sleeping: a holder keeps a lock for a few dozen instructions.
static const int lock_spins = 64;

static void word_lock_slow(std::atomic<int>& w)
{
    for (int i = 0; i < lock_spins; i++) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
        int expected = 0;
        if (w.load(std::memory_order_relaxed) == 0 && w.compare_exchange_weak(expected, 1, std::memory_order_acquire))
            return;
    }
    while (w.exchange(2, std::memory_order_acquire) != 0)
        syscall(SYS_futex, &w, FUTEX_WAIT_PRIVATE, 2, nullptr, nullptr, 0);
}

static inline void word_lock(std::atomic<int>& w)
{
    if (mutexes_disabled)
        return;
    int expected = 0;
    if (!w.compare_exchange_strong(expected, 1, std::memory_order_acquire))
        word_lock_slow(w);
}

static inline void word_unlock(std::atomic<int>& w)
{
    if (mutexes_disabled)
        return;
    if (w.exchange(0, std::memory_order_release) == 2)
        syscall(SYS_futex, &w, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

void str_lock()
{
    word_lock(alloc_word);
}

void str_unlock()
{
    word_unlock(alloc_word);
}

// Blocks of one batch lie next to each other and their sizes are powers of
// two apart, so the address is mixed (Fibonacci hashing) into the number.
int str_ring_lock_index(const str_block* block)
{
    uint64_t a = (uint64_t)(uintptr_t)block >> 5;
    return (int)((a * 0x9E3779B97F4A7C15ull) >> 56) & 255;
}

static std::atomic<uint16_t>& ring_word_of(const str_block* block)
{
    return const_cast<str_block*>(block)->ring_word;
}

// One wait of a ring lock's waiter: spins while the holder runs, yields when
// it may have been switched out, and naps 50 us at a time when yielding does
// not help (a holder switched out on a busy machine).
static void ring_backoff(int tries)
{
    if (tries < lock_spins) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    } else if (tries < lock_spins + 32) {
        sched_yield();
    } else {
        struct timespec nap = {0, 50000};
        nanosleep(&nap, nullptr);
    }
}

__attribute__((noinline)) static void ring_lock_slow(std::atomic<uint16_t>& w)
{
    for (int tries = 0;; tries++) {
        ring_backoff(tries);
        uint16_t expected = 0;
        if (w.load(std::memory_order_relaxed) == 0 && w.compare_exchange_weak(expected, 1, std::memory_order_acquire))
            return;
    }
}

void str_ring_lock(const str_block* block)
{
    if (mutexes_disabled)
        return;
    std::atomic<uint16_t>& w = ring_word_of(block);
    uint16_t expected = 0;
    if (!w.compare_exchange_strong(expected, 1, std::memory_order_acquire))
        ring_lock_slow(w);
}

void str_ring_unlock(const str_block* block)
{
    if (mutexes_disabled)
        return;
    ring_word_of(block).store(0, std::memory_order_release);
}

// A handle that finds itself alone may see the unlink that left it so before
// the leaver's release of the ring lock, which writes into this block's
// header: the block goes back only after that release.
static void ring_wait_released(const str_block* block)
{
    std::atomic<uint16_t>& w = ring_word_of(block);
    for (int tries = 0; w.load(std::memory_order_acquire) != 0; tries++)
        ring_backoff(tries);
}

// Class k holds 2^(k+7) - 96 bytes, so the class of a size is found from the
// bit length of size + 96 without a search.
int str_size_class_index(uint32_t size)
{
    if (size <= str::block_size[0].size)
        return 0;
    if (size > str::block_size[str_class_count - 1].size)
        return str_large_class;
    uint32_t n = size + 95;   // the class is the bit length of (size + 95) minus 7
    return 32 - __builtin_clz(n) - 7;
}

uint32_t str_size_class_size(int size_class)
{
    if (size_class < 0 || size_class >= str_class_count)
        return 0;
    return str::block_size[size_class].size;
}

void str_block_expose(str_block* block)
{
    if (!(block->flags.load(std::memory_order_relaxed) & block_exposed))
        block->flags.fetch_or(block_exposed, std::memory_order_relaxed);
}

[[noreturn]] static void out_of_memory(size_t bytes)
{
    char text[96];
    snprintf(text, sizeof text, "Out of memory: the system refused %zu bytes", bytes);
    log_alert(text);
    fprintf(stderr, "ALERT: %s\n", text);
    abort();
}

static void* system_alloc(size_t bytes)
{
    void* p = malloc(bytes);
    if (!p)
        out_of_memory(bytes);
    allocated_memory += (uint32_t)bytes;
    return p;
}

// Class batches of up to 32 KB are cut one after the other from areas of 2 MB,
// aligned to 2 MB and marked for huge pages: the first touch maps an area whole,
// where batches from malloc cost a page fault for every 4 KB as the heap grew
// (about 8 a call set-up). Each batch still counts its own bytes in the
// statistics; the end of an area too small for the next batch stays unused.
// The first areas stay on small pages: start-up fills them, partly with
// batches of the larger classes whose blocks wait free while the daemon idles
// (a free block's header is all that is touched), so a huge page made each
// area resident whole where small pages hold some two thirds of it; the
// areas the load grows into get huge pages.
const size_t batch_area_size = 2u << 20;
const size_t batch_area_limit = 32u << 10;
const int small_page_areas = 4;
static char* batch_area_next = nullptr;
static char* batch_area_end = nullptr;
static int batch_areas_made = 0;

// Lock held: bytes (a multiple of 64) of the current area, a new one when full.
static char* batch_area_take(size_t bytes)
{
    if ((size_t)(batch_area_end - batch_area_next) < bytes) {
        size_t span = 2 * batch_area_size;
        char* p = (char*)mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            out_of_memory(batch_area_size);
        char* area = (char*)(((uintptr_t)p + batch_area_size - 1) & ~(uintptr_t)(batch_area_size - 1));
        char* area_end = area + batch_area_size;
        if (area > p)
            munmap(p, (size_t)(area - p));
        if (p + span > area_end)
            munmap(area_end, (size_t)(p + span - area_end));
        if (++batch_areas_made > small_page_areas)
            madvise(area, batch_area_size, MADV_HUGEPAGE);
        batch_area_next = area;
        batch_area_end = area_end;
    }
    char* taken = batch_area_next;
    batch_area_next += bytes;
    allocated_memory += (uint32_t)bytes;
    return taken;
}

static void block_init(str_block* b, uint32_t capacity, str* owner)
{
    b->capacity = capacity;
    b->owner = owner;
    b->free_next = nullptr;
    b->flags.store(owner ? 0 : block_raw, std::memory_order_relaxed);
}

// A header made in fresh memory; a reused block's ring word is already free
// (blocks go back only then), and is left alone, since the memory dump may
// hold it while it looks at the block.
static str_block* block_make(void* memory)
{
    str_block* b = new (memory) str_block;
    b->link = nullptr;
    b->ring_word.store(0, std::memory_order_relaxed);
    return b;
}

// One system allocation of a whole batch, cut in address order onto both lists.
static void class_take_batch(str_size_class& c)
{
    c.count += c.batch;
    str::allocated_size += c.size * c.batch;
    size_t bytes = (size_t)c.batch * (c.size + header_size);
    char* area = bytes <= batch_area_limit ? batch_area_take(bytes) : (char*)system_alloc(bytes);
    for (uint32_t i = 0; i < c.batch; i++) {
        str_block* b = block_make(area + (size_t)i * (c.size + header_size));
        b->capacity = c.size;
        b->flags.store(0, std::memory_order_relaxed);
        b->owner = nullptr;
        b->link = c.all_blocks;
        c.all_blocks = b;
        b->free_next = c.free_list;
        c.free_list = b;
    }
}

// Lock held: the first free block of the class, after a new batch when none is free.
static str_block* class_pop(str_size_class& c)
{
    if (!c.free_list)
        class_take_batch(c);
    str_block* b = c.free_list;
    c.free_list = b->free_next;
    return b;
}

static str_block* large_block_get(uint32_t capacity, str* owner)
{
    large_block_count++;
    str::allocated_size += capacity;
    str_block* b = block_make(system_alloc((size_t)capacity + header_size));
    block_init(b, capacity, owner);
    return b;
}

str_block* get_cstring_static(uint32_t size, str* owner)
{
    blocks_handed_out++;
    int k = str_size_class_index(size);
    if (k == str_large_class) {
        uint64_t rounded = ((uint64_t)size + str_large_round - 1) / str_large_round * str_large_round;
        if (rounded > 0x7FFF0000u)
            out_of_memory((size_t)rounded);
        return large_block_get((uint32_t)rounded, owner);
    }
    str_size_class& c = str::block_size[k];
    if (str_blocks_forwarded) {
        c.count++;
        str::allocated_size += c.size;
        str_block* b = block_make(system_alloc(c.size + header_size));
        block_init(b, c.size, owner);
        return b;
    }
    str_block* b = class_pop(c);
    block_init(b, c.size, owner);
    return b;
}

void release_cstring(str_block* block)
{
    int k = str_size_class_index(block->capacity);
    bool class_block = k != str_large_class && str::block_size[k].size == block->capacity;
    if (class_block && !str_blocks_forwarded) {
        str_size_class& c = str::block_size[k];
        block->owner = nullptr;
        block->free_next = c.free_list;
        c.free_list = block;
        return;
    }
    if (!class_block) {
        freed_memory += block->capacity + header_size;
        large_block_count--;
    }
    block->~str_block();
    free(block);
}

int count_references_nolock(const str& handle, int& out_low_start, int& out_high_end)
{
    out_low_start = handle.start;
    out_high_end = handle.end;
    int n = 0;
    const str* p = &handle;
    do {
        n++;
        if (p->start < out_low_start)
            out_low_start = p->start;
        if (p->end > out_high_end)
            out_high_end = p->end;
        p = p->next;
    } while (p != &handle);
    return n;
}

int count_references(const str& handle, int& out_low_start, int& out_high_end)
{
    str_block* b = handle.block;
    if (b)
        str_ring_lock(b);
    int n = count_references_nolock(handle, out_low_start, out_high_end);
    if (b)
        str_ring_unlock(b);
    return n;
}

int remove_from_list_nolock(const str& handle)
{
    int low, high;
    return count_references_nolock(handle, low, high);
}

int remove_from_list(const str& handle)
{
    int low, high;
    return count_references(handle, low, high);
}

// The statistics are copied under the lock, and the text built after it is
// released: building a str takes the lock itself.
struct alloc_snapshot {
    uint32_t size[str_class_count];
    uint32_t count[str_class_count];
    uint32_t large;
};

static alloc_snapshot alloc_take_snapshot()
{
    alloc_snapshot s;
    str_lock();
    for (int k = 0; k < str_class_count; k++) {
        s.size[k] = str::block_size[k].size;
        s.count[k] = str::block_size[k].count;
    }
    s.large = large_block_count;
    str_unlock();
    return s;
}

void dump_everything(str& out)
{
    alloc_snapshot s = alloc_take_snapshot();
    unsigned total = 0;
    for (int k = 0; k < str_class_count; k++)
        total += s.size[k] * s.count[k];
    out = str(total, 0);
    out.append(':');
    for (int k = 0; k < str_class_count; k++) {
        out.append(' ');
        out.append(str(s.size[k], 0));
        out.append('/');
        out.append(str(s.count[k], 0));
    }
    out.append(' ');
    out.append(str(s.large, 0));
}

void quick_dump()
{
    static int dump_number = 0;
    str summary;
    dump_everything(summary);
    write_file(summary, str::format("dump/quickinfo_%d.txt", ++dump_number));
}

static void dump_block(str_block* b)
{
    int low, high;
    int handles = count_references_nolock(*b->owner, low, high);
    char name[128];
    snprintf(name, sizeof name, "dump/s%p-%02d-%03d-%03d.bin", (void*)b, handles, low, high);
    int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    ssize_t ignored = write(fd, b->data(), b->capacity);
    (void)ignored;
    close(fd);
}

void write_memory_dump()
{
    str summary;
    dump_everything(summary);
    write_file(summary, "dump/info.txt");
    // Nothing below may touch a str: the allocator lock is held, and each
    // block's ring lock while its ring is walked.
    str_lock();
    for (int k = 0; k < str_class_count; k++) {
        for (str_block* b = str::block_size[k].all_blocks; b; b = b->link) {
            str_ring_lock(b);
            if (b->owner)
                dump_block(b);
            str_ring_unlock(b);
        }
    }
    str_unlock();
}

// Each thread keeps a few freed blocks of the small classes for its own next
// new or string, so that the common pair of taking and giving back a block
// takes no lock; the blocks stay class blocks on their all-blocks lists, and a
// thread that ends hands them back. A cached block has no owner, so the dump
// passes it by as a free one.
const int cached_classes = 6;
const int cache_limit = 32;

struct thread_block_cache {
    str_block* head[cached_classes] = {};
    int size[cached_classes] = {};
    bool dead = false;

    ~thread_block_cache()
    {
        str_lock();
        for (int k = 0; k < cached_classes; k++)
            flush(k, 0);
        str_unlock();
        dead = true;
    }

    // Lock held: hands blocks back to the class's free list until keep remain.
    void flush(int k, int keep)
    {
        while (size[k] > keep) {
            str_block* b = head[k];
            head[k] = b->free_next;
            size[k]--;
            release_cstring(b);
        }
    }
};
static thread_local thread_block_cache block_cache;

__attribute__((always_inline)) static inline str_block* cache_pop(int k)
{
    thread_block_cache& c = block_cache;
    str_block* b = c.head[k];
    if (!b || c.dead)
        return nullptr;
    c.head[k] = b->free_next;
    c.size[k]--;
    b->free_next = nullptr;
    return b;
}

// A block of cached class k when this thread's cache has none: under one lock
// from the class's free list, with up to a quarter of a batch more of the
// class's free blocks moved into the cache, so that a thread that takes more
// blocks than it gives back (the one that receives the packets) takes the lock
// once for several blocks. No batch is taken only to fill the cache. Like
// every free block, the block has no owner.
__attribute__((noinline)) static str_block* cache_refill(int k)
{
    thread_block_cache& tc = block_cache;
    str_size_class& c = str::block_size[k];
    str_lock();
    str_block* b = class_pop(c);
    for (uint32_t n = c.batch / 4; n > 0 && c.free_list && !tc.dead; n--) {
        str_block* f = c.free_list;
        c.free_list = f->free_next;
        f->free_next = tc.head[k];
        tc.head[k] = f;
        tc.size[k]++;
    }
    str_unlock();
    b->free_next = nullptr;
    return b;
}

static str_block* cache_take(int k)
{
    str_block* b = cache_pop(k);
    return b ? b : cache_refill(k);
}

__attribute__((always_inline)) static inline bool cache_push(str_block* b, int k)
{
    thread_block_cache& c = block_cache;
    if (c.dead)
        return false;
    if (c.size[k] >= cache_limit) {
        str_lock();
        c.flush(k, cache_limit / 2);
        str_unlock();
    }
    b->free_next = c.head[k];
    c.head[k] = b;
    c.size[k]++;
    return true;
}

// The class of a raw block that the thread cache may keep, or -1.
static int cached_class(const str_block* b)
{
    if (str_blocks_forwarded)
        return -1;
    int k = str_size_class_index(b->capacity);
    return k < cached_classes && str::block_size[k].size == b->capacity ? k : -1;
}

// The global allocation operators: every new of the process comes from the
// classes above. Alignments above the default get room to align in, and the
// block's data address is kept just before the aligned pointer.
static void* raw_new(size_t size)
{
    if (size > 0x7FFF0000u)
        out_of_memory(size);
    int k = str_blocks_forwarded ? -1 : str_size_class_index((uint32_t)size);
    str_block* b;
    if (k >= 0 && k < cached_classes) {
        b = cache_take(k);
    } else {
        str_lock();
        b = get_cstring_static((uint32_t)size, nullptr);
        str_unlock();
    }
    b->flags.store(block_raw, std::memory_order_relaxed);
    return b->data();
}

str_block* str_block_take(uint32_t size, str* owner)
{
    int k = str_blocks_forwarded ? -1 : str_size_class_index(size);
    if (k < 0 || k >= cached_classes) {
        str_lock();
        str_block* b = get_cstring_static(size, owner);
        str_unlock();
        return b;
    }
    str_block* b = cache_take(k);
    blocks_handed_out++;
    block_init(b, str::block_size[k].size, owner);
    return b;
}

void str_block_give(str_block* block)
{
    ring_wait_released(block);
    int k = cached_class(block);
    if (k >= 0) {
        block->owner = nullptr;
        if (cache_push(block, k))
            return;
    }
    str_lock();
    release_cstring(block);
    str_unlock();
}

str_block* str_block_of(void* data)
{
    return (str_block*)((char*)data - header_size);
}

static void raw_delete(void* p)
{
    if (!p)
        return;
    str_block* b = str_block_of(p);
    int k = cached_class(b);
    if (k >= 0 && cache_push(b, k))
        return;
    str_lock();
    release_cstring(b);
    str_unlock();
}

static void* raw_new_aligned(size_t size, std::align_val_t align)
{
    size_t a = (size_t)align;
    if (a <= __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        return raw_new(size);
    char* base = (char*)raw_new(size + a + sizeof(void*));
    uintptr_t p = ((uintptr_t)base + sizeof(void*) + a - 1) & ~(uintptr_t)(a - 1);
    ((void**)p)[-1] = base;
    return (void*)p;
}

static void raw_delete_aligned(void* p, std::align_val_t align)
{
    if (!p)
        return;
    if ((size_t)align <= __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        return raw_delete(p);
    raw_delete(((void**)p)[-1]);
}

void* operator new(size_t size) { return raw_new(size); }
void* operator new[](size_t size) { return raw_new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return raw_new(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return raw_new(size); }
void* operator new(size_t size, std::align_val_t a) { return raw_new_aligned(size, a); }
void* operator new[](size_t size, std::align_val_t a) { return raw_new_aligned(size, a); }
void* operator new(size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return raw_new_aligned(size, a); }
void* operator new[](size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return raw_new_aligned(size, a); }

void operator delete(void* p) noexcept { raw_delete(p); }
void operator delete[](void* p) noexcept { raw_delete(p); }
void operator delete(void* p, size_t) noexcept { raw_delete(p); }
void operator delete[](void* p, size_t) noexcept { raw_delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { raw_delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { raw_delete(p); }
void operator delete(void* p, std::align_val_t a) noexcept { raw_delete_aligned(p, a); }
void operator delete[](void* p, std::align_val_t a) noexcept { raw_delete_aligned(p, a); }
void operator delete(void* p, size_t, std::align_val_t a) noexcept { raw_delete_aligned(p, a); }
void operator delete[](void* p, size_t, std::align_val_t a) noexcept { raw_delete_aligned(p, a); }
void operator delete(void* p, std::align_val_t a, const std::nothrow_t&) noexcept { raw_delete_aligned(p, a); }
void operator delete[](void* p, std::align_val_t a, const std::nothrow_t&) noexcept { raw_delete_aligned(p, a); }
