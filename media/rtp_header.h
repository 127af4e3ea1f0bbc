// media/rtp_header.h -- the length of an RTP header, which every reader of
// received RTP (SRTP, music-on-hold streams) needs before it trusts a payload.
// Owns:    nothing.
// Lock:    none: a pure function.
// Runs on: any thread.
#pragma once

#include "runtime/str.h"

const int rtp_fixed_header = 12;

// Bytes before the payload: the fixed header, the CSRCs and the extension
// (RFC 3550 5.3.1), within the first end bytes; -1 when they do not fit.
int rtp_header_length(const u8* p, int end);
