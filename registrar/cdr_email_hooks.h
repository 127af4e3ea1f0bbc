// registrar/cdr_email_hooks.h -- the way from the star code that mails an
// account its last call record to the record mail of trunkcalls/, which lies
// above: while the entry is null nothing is mailed and the call logs "Call
// record email is not available".
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          cdr_email_entries (trunkcalls/trunkcalls.h).
// Owns:    cdr_email_calls.
// Lock:    none of its own: written once at start-up, called under
//          ctrl_run_mutex.
// Runs on: the application threads.
#pragma once

struct cdr_email_hooks {
    // Mails the `cdre` row to the addresses of its account.
    void (*send_cdr_email)(int cdre_row);
};
extern cdr_email_hooks cdr_email_calls;

// The entry: logged and nothing sent while the table is empty.
void mail_call_record(int cdre_row);
