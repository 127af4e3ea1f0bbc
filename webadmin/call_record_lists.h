// webadmin/call_record_lists.h -- finished calls as the pages list them: the
// trunk records of a domain or of the system (`call_history`) and an
// account's own records, its missed calls or all the others (`missed`,
// `allcalls`, and the portal's `pac_missed`, `pac_allcalls`), each party with
// a click-to-dial link and an add-to-address-book link.
// Owns:    nothing; the records are rows of `cdrt` and `cdre`.
// Lock:    ctrl_run_mutex, held by the caller. The account lists let it go
//          for 5 ms before each record they visit, so that calls and timers
//          run while a long log is built.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

// Setting cdr_list_size when it is a number, else 30.
int cdr_list_size();

// The list_size newest trunk records (of the domain with domain_scope, else
// of the system), oldest first: date, caller, called party, duration, trunk.
void emit_call_history(str& out, bool domain_scope, int domain_id, int list_size);
// The record's start (`s`) and its duration in whole seconds as text (empty
// when it never connected or has no start).
void get_cdr_times(int record, str& out_start, str& out_duration);

// The account's extension records in index order, at most cdr_list_size
// visited: the missed ones (all false) or the others (all true, with a
// duration cell).
void ext_call_log(str& out, int account_id, bool all);
// The same for the user portal: every record visited, portal links, and in
// the all list a duration cell only for calls that connected.
void pac_html_missed(str& out, int account_id, bool all);

// A party's cell: the bare number when it is the viewing account, else its
// display text with the call link and the address-book link (of the portal
// when portal is set).
void format_call_log_party(str& out, int account_id, int domain_id, const str& party, bool portal);
