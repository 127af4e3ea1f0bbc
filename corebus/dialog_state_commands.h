// corebus/dialog_state_commands.h -- the application's answers to the two
// questions of a new inbound dialog: SetDialogPolicy (how the caller must
// authenticate) and SetDialogState (the leg's state code with what the leg
// plays and where it mixes).
// Owns:    nothing beyond the fields of the call port named by the command.
// Lock:    srv_run_mutex, held by the caller (the command dispatcher).
// Runs on: the SIP worker.
#pragma once

#include "runtime/str.h"

// Each gets the raw inner text of its command element and answers nothing on
// the bus. A leg that does not resolve to an allocated port is left alone.
// A text bound for a SIP header (the reason phrase, the picture URL, the
// realm) that holds CR, LF or NUL refuses the whole command (logged).

// The state decision: on a port without a dialog a code of 300 or more ends
// the port (DialogHangup "bye", then release); otherwise the play, conference
// and flag fields are stored and the code goes to call_port_set_state_code.
void soap_set_dialog_state(const str& content);
// The policy: trusted networks, realm, credentials and challenge flags; the
// port leaves its trunk unless Trunk is true; the requests held for the
// policy are replayed.
void soap_set_dialog_policy(const str& content);
