// trunkcalls/extcall_words.h -- the state words and timer kinds of the
// external-call script, stored in the call object and compared as they stand.
// Owns:    the constant texts (defined in extcall_states.cpp).
// Lock:    none: constants.
// Runs on: any thread.
#pragma once

#include "runtime/str.h"

// Reasons of the answers the script gives the caller.
extern const str extcall_reason_session_progress;
extern const str extcall_reason_busy_here;

extern const str extcall_noise;
extern const str extcall_ringing1;
extern const str extcall_ringing2;
extern const str extcall_notallowed;
extern const str extcall_enter_extension;
extern const str extcall_enter_pin;
extern const str extcall_wrong_pin;
extern const str extcall_numw;
extern const str extcall_num;
extern const str extcall_disconnected;
extern const str extcall_empty;
extern const str extcall_connected;
extern const str extcall_busy;
extern const str extcall_error;
extern const str extcall_cb1;
extern const str extcall_cb2;
extern const str extcall_ap;
extern const str extcall_wap;
extern const str extcall_ac;
extern const str extcall_wac;
extern const str extcall_wait;

extern const str extcall_timer_hang_up;
extern const str extcall_timer_send_input;
extern const str extcall_timer_request_timeout;
