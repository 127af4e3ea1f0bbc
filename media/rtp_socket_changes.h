// media/rtp_socket_changes.h -- the media sockets opened since the RTP loop
// last looked. The loop keeps one wait set across its passes instead of
// listing every socket again on each: it adds the sockets of the ports named
// here, while a closed socket leaves the set by itself.
// Owns:    one mark per call port slot (a bit of a word of 64, so a take
//          looks at a few words) and one for the music-on-hold and paging
//          sockets.
// Lock:    none: atomic marks, set by whoever opens a socket and taken by the
//          RTP loop.
// Runs on: the SIP thread and worker and main (marking), the RTP thread (taking).
#pragma once

#include <vector>

class call_port;

// After a port of the table opened any of its media sockets (RTP, RTCP,
// T.38, a pass-through relay). A port outside the table is left alone.
void rtp_sockets_opened(const call_port& port);
// After a music-on-hold or paging socket opened.
void rtp_shared_sockets_opened();

// The slots marked since the last call go to out_slots (cleared first) and
// the shared mark to out_shared; the marks are cleared. False when nothing
// was marked.
bool rtp_socket_changes_take(std::vector<int>& out_slots, bool& out_shared);
