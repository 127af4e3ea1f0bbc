// media/quality_report.h -- the voice-quality report of a call leg (the body
// of an RFC 6035 "VQSessionReport: CallTerm") that goes to the application
// with DialogHangup, and the MOS estimates the VoIP metrics block carries.
// Owns:    nothing global.
// Lock:    srv_run_mutex, held by every caller (it reads a call port).
// Runs on: the SIP thread and the SIP worker (leg ends), the RTP thread
//          (the MOS estimates of each RTCP report).
#pragma once

#include "runtime/str.h"

class call_port;

// The codec's base value of the estimates; 0 for a codec without one.
int codec_mos_base(int codec);
// MOS x 10 (listening quality): base / 200, or 127 (unavailable) without a base.
int estimate_mos_lq(int codec);
// MOS x 10 (conversational quality) from the packet size, the round trip and
// the mean jitter, all in ms; 127 without a base. Loss does not enter it.
int estimate_mos_cq(int codec, int packet_ms, int round_trip_ms, int jitter_ms);

// The metric lines (each ending in CR LF) of one side from its VoIP metrics
// block, with the interarrival jitter in ms; empty when the block holds
// nothing after its header.
str vq_metrics_text(const str& block, int jitter_ms);

// The whole report of the port, lines ending in CR LF; not escaped for the
// markup of the event that carries it.
str build_vq_report(const call_port& port);
// The report that DialogHangup carries.
str call_port_quality_report(const call_port& port);

// The port's final response to an INVITE was never acknowledged and the call
// was not answered: the leg ends with "timeout", DialogHangup with its
// report, and the port is freed. A slot outside 0..511 or a free one is left
// alone.
void call_port_on_transaction_timeout(int index);
