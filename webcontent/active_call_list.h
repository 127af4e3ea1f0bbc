// webcontent/active_call_list.h -- the calls in progress as the
// administration shows them: table rows with a link that ends the call (the
// page variable `call_list`) and the XML list that the call-list poll
// answers. Either every call of the system or the calls of one domain.
// Owns:    nothing; the calls are the rows of `cobjs` and `legs`.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

// One "<tr>...</tr>\r\n" per call, in ascending call id: date, caller,
// called party, state and the link "<delete_page>?delete_call=<id>". With
// domain_scope only the calls whose `domain` is domain_id (dates in the
// domain's zone and language), else every call (the system's).
void emit_call_list(str& out, bool domain_scope, const str& delete_page, const str& domain_id);
// "<Calls>" with one "<Call>" per call (Start, From, To, State, Index, an
// empty Gain and, for a call with trunk legs, Trunk: their names joined by
// "/"), then "</Calls>".
void ajax_call_list_xml(str& out, bool domain_scope, const str& domain_id);
