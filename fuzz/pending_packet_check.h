// fuzz/pending_packet_check.h -- the invariant of the pending packet records
// that the SIP fuzz targets check after every input: each record has exactly
// one Call-ID index entry and no index entry names a missing record.
#pragma once

#include "sip/pending_packets.h"

inline bool pending_packet_index_whole()
{
    if (pending_packet_callids.size() != pending_packets.size())
        return false;
    for (const auto& [id, number] : pending_packet_callids)
        if (!pending_packet_find(number))
            return false;
    return true;
}
