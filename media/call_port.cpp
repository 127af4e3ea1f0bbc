// media/call_port.cpp -- the port slots, the map of live ports, the
// music-on-hold streams and the small shared tests.
#include "media/call_port.h"

call_port call_ports[call_port_slots];
std::multimap<str, int> call_port_map;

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
