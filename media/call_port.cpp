// media/call_port.cpp -- the port slots, the map of live ports, the
// music-on-hold streams and the small shared tests.
#include "media/call_port.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

call_port_table call_ports;
std::multimap<str, int> call_port_map;

// Builds a port once even when two threads name a new slot together; the
// flag is set after the port is whole.
static std::mutex build_lock;

// The storage starts on a 2 MB boundary, so that all of it can go on huge
// pages (call_ports_on_huge_pages).
static const uintptr_t huge_page_bytes = (uintptr_t)2 << 20;
static const size_t reserved_bytes = (call_port_table::storage_bytes + huge_page_bytes - 1) & ~(huge_page_bytes - 1);

// The storage, taken when there is none yet; under build_lock. Memory this
// large comes from the kernel untouched (pages mapped only as ports are
// built); a program that cannot have it cannot run calls.
static void take_storage(std::atomic<unsigned char*>& storage)
{
    if (storage.load(std::memory_order_relaxed))
        return;
    void* taken = std::aligned_alloc(huge_page_bytes, reserved_bytes);
    if (!taken)
        abort();
    storage.store(static_cast<unsigned char*>(taken), std::memory_order_release);
}

void call_port_table::reserve()
{
    std::lock_guard<std::mutex> hold(build_lock);
    take_storage(storage);
}

void call_port_table::build(int slot)
{
    std::lock_guard<std::mutex> hold(build_lock);
    if (built[slot].load(std::memory_order_relaxed))
        return;
    take_storage(storage);
    new (port_at(slot)) call_port();
    built[slot].store(true, std::memory_order_release);
}

int call_port_table::slot_of(const call_port& port) const
{
    uintptr_t p = (uintptr_t)&port, first = (uintptr_t)storage.load(std::memory_order_acquire);
    if (!first || p < first || p >= first + storage_bytes)
        return -1;
    return (int)((p - first) / sizeof(call_port));
}

call_port_table::~call_port_table()
{
    for (int slot = call_port_slots - 1; slot >= 0; slot--)
        if (is_built(slot))
            port_at(slot)->~call_port();
}

// The 2 MB pages of the table (its storage is whole 2 MB pages); a kernel
// without the advice or without a free huge page keeps the small ones.
bool call_ports_on_huge_pages()
{
    call_ports.reserve();
    const uintptr_t huge = huge_page_bytes;
    uintptr_t first = (uintptr_t)call_ports.storage.load(std::memory_order_acquire);
    uintptr_t from = first, to = first + reserved_bytes;
    if (madvise((void*)from, to - from, MADV_HUGEPAGE) != 0)
        return false;
    // The pages of ports built already are gathered into huge ones now
    // (MADV_COLLAPSE, which libc's header may not name yet; an older kernel
    // refuses it and leaves the gathering to its own scan). A 2 MB without a
    // built port stays unmapped until a port there is built.
    static const int advice_collapse = 25;
    bool moved = true;
    for (uintptr_t page = from; page < to; page += huge) {
        int low = (int)((page - first) / sizeof(call_port));
        int high = std::min((int)((page + huge - 1 - first) / sizeof(call_port)), call_port_slots - 1);
        bool touched = false;
        for (int slot = low; slot <= high && !touched; slot++)
            touched = call_ports.is_built(slot);
        if (touched && madvise((void*)page, huge, advice_collapse) != 0)
            moved = false;
    }
    return moved;
}

bool is_unset_address(const ip_adr& a)
{
    return a.adr.empty() || a.port == 0;
}

bool timer_is_armed(const timeout& t)
{
    return t.queue != nullptr;
}

bool is_audio_codec(int codec)
{
    if (codec <= 0)
        return false;
    return codec == codec_ulaw || codec == codec_alaw || codec == codec_gsm || codec == codec_linear ||
           codec == codec_g726 || codec == codec_g722 || codec == codec_g729;
}
