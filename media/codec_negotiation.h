// media/codec_negotiation.h -- the codec lists of a call port: the leg's
// preference set by the application, and the available list put into the
// port's next offer or answer, ordered so that two bridged legs agree on a
// codec RTP can be relayed in without transcoding.
// Owns:    nothing global; the lists are fields of call_port.
// Lock:    srv_run_mutex, held by every caller; the peer port is read under it.
// Runs on: the SIP worker (bus commands) and the SIP thread.
#pragma once

#include "media/call_port.h"

// A blank-separated list of payload numbers or codec names; payload numbers
// the system does not map are skipped, telephone-event is appended. An empty
// text takes the system's preference list. The lock flag is taken either way.
void set_codecs(call_port& port, const str& codec_text, bool lock);
// Recomputes available_codecs: first the first preferred codec the bridged
// port's remote side has a payload type for, then the rest of the preference
// without duplicates, telephone-event last (only with an audio codec). While
// answering an offer (oa_state 1) codecs the offer lacks are left out.
void update_codecs(call_port& port);
