// media/rtp_socket_changes.cpp -- marks of newly opened media sockets (see the header).
#include "media/rtp_socket_changes.h"

#include <atomic>
#include <cstdint>

#include "media/call_port.h"

namespace {

std::atomic<bool> slot_marks[call_port_slots];
std::atomic<bool> shared_mark{false};
// Set after a slot's mark, so a taker that finds it clear has nothing to scan.
std::atomic<bool> any_mark{false};

// By address: a port in the middle of being set up may not carry its index yet.
int rtp_socket_slot_of(const call_port& port)
{
    uintptr_t p = (uintptr_t)&port, first = (uintptr_t)&call_ports[0];
    if (p < first || p >= (uintptr_t)&call_ports[call_port_slots])
        return -1;
    return (int)((p - first) / sizeof(call_port));
}

} // namespace

void rtp_sockets_opened(const call_port& port)
{
    int slot = rtp_socket_slot_of(port);
    if (slot < 0)
        return;
    slot_marks[slot].store(true, std::memory_order_relaxed);
    any_mark.store(true, std::memory_order_release);
}

void rtp_shared_sockets_opened()
{
    shared_mark.store(true, std::memory_order_relaxed);
    any_mark.store(true, std::memory_order_release);
}

bool rtp_socket_changes_take(std::vector<int>& out_slots, bool& out_shared)
{
    out_slots.clear();
    out_shared = false;
    if (!any_mark.exchange(false, std::memory_order_acquire))
        return false;
    for (int slot = 0; slot < call_port_slots; slot++)
        if (slot_marks[slot].exchange(false, std::memory_order_relaxed))
            out_slots.push_back(slot);
    out_shared = shared_mark.exchange(false, std::memory_order_relaxed);
    return true;
}
