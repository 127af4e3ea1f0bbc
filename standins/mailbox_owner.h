// standins/mailbox_owner.h -- stand-in for the owner's side of the mailbox
// dialogue (the states after the PIN: main menu, review of messages, name and
// greeting recordings, PIN change, forwarding, callbacks and star codes) until
// "Mailbox owner dialogue and keys" lands in rooms/ and replaces these three
// calls. The deposit, the PIN check and the mailbox script itself are real
// (rooms/mailbox.h); here an owner state plays nothing and ignores its keys.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the application threads.
#pragma once

#include "runtime/str.h"

// The prompt list of an owner state: empty (logged).
str mailbox_owner_prompts(int call_object, const str& state);
// A key in an owner state: logged, nothing else.
void mailbox_owner_dtmf(int call_object, const str& state, const str& key);
// The prompts of an owner state ended: logged, nothing else.
void mailbox_owner_eof(int call_object, const str& state);
