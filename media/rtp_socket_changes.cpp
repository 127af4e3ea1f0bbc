// media/rtp_socket_changes.cpp -- marks of newly opened media sockets (see the header).
#include "media/rtp_socket_changes.h"

#include <atomic>
#include <cstdint>

#include "media/call_port.h"

namespace {

// One bit a slot, 64 to a word: a take looks at 8 words, not 512 marks.
const int slot_words = (call_port_slots + 63) / 64;
std::atomic<uint64_t> slot_marks[slot_words];
std::atomic<bool> shared_mark{false};
// Set after a slot's mark, so a taker that finds it clear has nothing to scan.
std::atomic<bool> any_mark{false};

} // namespace

void rtp_sockets_opened(const call_port& port)
{
    int slot = call_ports.slot_of(port);
    if (slot < 0)
        return;
    slot_marks[slot / 64].fetch_or(uint64_t(1) << (slot % 64), std::memory_order_relaxed);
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
    for (int word = 0; word < slot_words; word++) {
        if (slot_marks[word].load(std::memory_order_relaxed) == 0)
            continue;
        uint64_t bits = slot_marks[word].exchange(0, std::memory_order_relaxed);
        for (; bits != 0; bits &= bits - 1)
            out_slots.push_back(word * 64 + __builtin_ctzll(bits));
    }
    out_shared = shared_mark.exchange(false, std::memory_order_relaxed);
    return true;
}
