// media/call_port.cpp -- the port slots, the map of live ports, the
// music-on-hold streams and the small shared tests.
#include "media/call_port.h"

#include <sys/mman.h>

#include <cstdint>

call_port call_ports[call_port_slots];
std::multimap<str, int> call_port_map;

// The 2 MB pages wholly inside the table; a kernel without the advice or
// without a free huge page keeps the small ones.
bool call_ports_on_huge_pages()
{
    const uintptr_t huge = (uintptr_t)2 << 20;
    uintptr_t from = ((uintptr_t)&call_ports[0] + huge - 1) & ~(huge - 1);
    uintptr_t to = (uintptr_t)(&call_ports[0] + call_port_slots) & ~(huge - 1);
    if (to <= from)
        return false;
    // The table is built already: its small pages are gathered into huge
    // ones now (MADV_COLLAPSE, which libc's header may not name yet; an
    // older kernel refuses it and leaves the gathering to its own scan).
    static const int advice_collapse = 25;
    if (madvise((void*)from, to - from, MADV_HUGEPAGE) != 0)
        return false;
    return madvise((void*)from, to - from, advice_collapse) == 0;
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
