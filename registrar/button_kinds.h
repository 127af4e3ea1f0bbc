// registrar/button_kinds.h -- the rule of each kind of phone key: what its
// lamp shows, what the phone dials or sends when it is pressed, its label
// and details. The kinds that watch another account take its state from
// registrar/button_state.h.
// Owns:    nothing; reads `buttons`, `button_lists`, `users`, `colines`,
//          `legs`, `cobjs`, `srvflags`, the extension and domain columns.
//          Only a shared line key writes: a seizure that timed out is freed
//          on the way.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads (bus events, timers, web requests).
//
// Each rule fills only the fields it names and leaves the others as they
// are. The owner is the account whose phone shows the key; a rule taking an
// account fills nothing for account 0. A missing domain code is no error: the
// target then carries only the name, or nothing.
#pragma once

#include "registrar/button_state.h"
#include "runtime/str.h"

// The CO line account in the key's `user` (c, n, a, l): the call on the line,
// else seized (release code) or free (seize code), labelled "(name)".
void shared_line_button_state(int button_row, button_state& state);
// A service flag account (c, n, a, l).
void flag_button_state(int account_id, button_state& state);
// A park orbit account (c, n, a, l): "park" while a call runs as the orbit.
void park_button_state(int orbit_account_id, button_state& state);
// The owner's do-not-disturb (c, n, a, l).
void dnd_button_state(int owner_account_id, button_state& state);
// The owner's forwarding always to the target (c, n, a, l): "on" only for
// exactly that target.
void redirect_button_state(int owner_account_id, const str& target, button_state& state);
// The owner's calls as seen from its cell phone (c, n, l, o).
void cell_button_state(int owner_account_id, button_state& state);
// The mailbox of an extension account (x, c, n, a, l, d).
void mwi_button_state(int account_id, button_state& state);
// The owner's agent login to the queue (any queue when it is no ACD
// account) (c, n, a, l).
void login_button_state(int owner_account_id, int queue_account_id, button_state& state);
// The intercom code of the owner's domain with the key's parameter (n, a, l);
// nothing without both.
void intercom_button_state(int button_row, int owner_account_id, button_state& state);
// The key's parameter as a number to dial (n, a, l).
void speed_button_state(int button_row, button_state& state);
// The state of the account in the key's `user` in the short form, dialling
// the key's parameter unless the watched account rings: then the pickup
// target stays (x, c, i, b, n, a, l).
void blf_button_state(int button_row, button_state& state);
