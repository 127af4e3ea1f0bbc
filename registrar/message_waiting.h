// registrar/message_waiting.h -- an extension's message lamp: its voicemail
// counters, kept in the extension column `vm_indicator` as
// "new/old (new urgent/old urgent)", and the message-summary bodies built
// from them for the phones that subscribed or registered.
// Owns:    nothing but the cell `vm_indicator`, which changes only when a
//          recount differs, so a repeated count sends nothing.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads (bus events, web requests, star-code and
//          mailbox scripts).
#pragma once

#include "runtime/str.h"

// Recounts the account's messages (unless its `mwi` is "false") and, when
// the counters changed, stores them, which sends the summary; the account's
// profile keys and its mailbox keys are refreshed in every case.
void update_mwi_state(int account_id);
// The account's message summary to the registration, or (0) to every
// subscriber of the account and of the extension whose `cfr` names it.
void send_mwi(int account_id, int registration_row);
// The body: Messages-Waiting, Message-Account and, once counted,
// Voice-Message lines, each ended by CR LF.
str make_message_summary(int account_id);
// The number before the first "/" of a `vm_indicator` text (the new
// messages); 0 when there is none.
int mwi_new_count(const str& counts);
// Emails the account its latest call record: false when it has none.
bool email_last_cdr(int account_id);
