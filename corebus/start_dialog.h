// corebus/start_dialog.h -- the bus command StartDialog: the application has
// the core originate a call leg (a SIP leg with its INVITE, or a media-only
// sender to a fixed address) and learns its slot from UpdateCID.
// Owns:    the legs announced but not yet started, and the job that starts
//          them; a port that got no request carries its release in its
//          ring_timer.
// Lock:    srv_run_mutex, held by the caller (the command dispatcher) and by
//          the timer queue that runs the release.
// Runs on: the SIP worker (bus commands and sip_thread_queue timers).
#pragma once

#include "runtime/str.h"

// The raw inner text of the StartDialog element. Fields bound for a SIP
// header or URI that hold CR, LF or NUL refuse the whole command before a
// port is taken. A port allocated without a request (no URI, or a media
// destination that is not "ip:...") is released with DialogHangup "bye"
// after max_ring_duration seconds (60 when that is below 1) unless the
// application ended it or started a dialog on it first.
//
// The dispatch takes the port and sends UpdateCID; the port is prepared and
// its INVITE sent by a job of the SIP worker right after (the drain's pause
// follows a StartDialog), or earlier by start_dialog_run_pending, which the
// dispatcher calls before any later command so commands keep their order.
void soap_start_dialog(const str& content);

// Starts the legs announced and not yet started, in the order their commands
// came. A leg whose slot no longer holds its dialog is skipped; a partner
// that ended meanwhile is no partner.
void start_dialog_run_pending();
