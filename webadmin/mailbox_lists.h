// webadmin/mailbox_lists.h -- an account's voicemail messages as table rows,
// oldest row first, each with a delete link (the `msgdel` action on the page
// itself), a play link (message.wav?msg=<id>) and the icons of a new,
// urgent or private message and of a call recording. One form for the
// administration and user pages, one for the user portal.
// Owns:    nothing; the messages are rooms/'s rows of `messages`.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

void emit_mailbox(str& out, int account_id, const str& delete_page);
void emit_pac_mailbox(str& out, int account_id, const str& delete_page);
