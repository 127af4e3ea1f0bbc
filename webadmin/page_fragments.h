// webadmin/page_fragments.h -- the generators behind the delegated page
// variables (webcontent/page_fragment_hooks.h): each reads the marker's
// arguments and the session and appends the fragment that a webadmin/ unit
// builds. One function per name of PAGE_FRAGMENT_NAMES, named
// page_fragment_<name>.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

class http_request;

// `domain_list` A B: the domain list with A as the switch page and B as the
// edit page; the page's own name is the delete target. Nothing below the
// system administrator: the list names every tenant.
void page_fragment_domain_list(http_request& request, const str& command, const str& group);

// The account list of the session's domain (variable "domain"), for
// administrators only (levels 0 and 1); a level above writes nothing.
// `user_list` K V T ...: one page of rows; triples of account type, the page
// that edits it ("-": none) and the dictionary key of its label, ending at
// the first empty type or page; the filter is the session's "view_type".
void page_fragment_user_list(http_request& request, const str& command, const str& group);
// `user_index`: one link per page of the list.
void page_fragment_user_index(http_request& request, const str& command, const str& group);
// `accounts_nav` X: the previous/next links of the list filtered by X (the
// session's "view_type" when X is empty).
void page_fragment_accounts_nav(http_request& request, const str& command, const str& group);
// `column_headers`: the header cells of the optional columns.
void page_fragment_column_headers(http_request& request, const str& command, const str& group);
// `mac_list`: the domain's extensions with the MAC addresses of their phones.
void page_fragment_mac_list(http_request& request, const str& command, const str& group);

// The dial-plan pages, for administrators (levels 0 and 1) only.
// `dial_plan_list` X: the domain's plans with links to X (edit) and to the
// page itself (delete).
void page_fragment_dial_plan_list(http_request& request, const str& command, const str& group);
// `dial_plan_link_list` X: X (form-encoded) expanded per plan of the domain.
void page_fragment_dial_plan_link_list(http_request& request, const str& command, const str& group);
// `dial_plan_show` T1 T2 T3 T4: the editor rows of the session's plan
// ("dialplan"); the dictionary keys label the trunk marks "-", "+", any other
// value and "*".
void page_fragment_dial_plan_show(http_request& request, const str& command, const str& group);
// `dial_plan_txt`: the session's plan as CSV text inside a script string.
void page_fragment_dial_plan_txt(http_request& request, const str& command, const str& group);
// `load_dialplan` VAR: the session values "name" and "global" of the plan
// that the session value VAR names; writes nothing.
void page_fragment_load_dialplan(http_request& request, const str& command, const str& group);
// The queue's pages (webadmin/queue_fragments.cpp). The queue is the
// session's account "id" when it is an ACD, the agent's chosen queue
// ("queue") when it is an extension; else nothing is written.
// `queue_list` T1 T2 T3: the calls in the queue now, with the translated
// labels of connected, ringing and other calls.
void page_fragment_queue_list(http_request& request, const str& command, const str& group);
// `queue_history`: the account's past queue calls, newest first, at most
// cdr_list_size rows.
void page_fragment_queue_history(http_request& request, const str& command, const str& group);
// `queue_agents`: the ACD account's statistics of today in the session
// variables; writes nothing.
void page_fragment_queue_agents(http_request& request, const str& command, const str& group);
// Button profiles. `button_list` X: the domain's shared profiles with X as
// the edit page (administrators only). `button_show` G W...: the key editor
// of the profile in the session's "button"; each word a=b=c gives the option
// a with the text b (or a) translated in group G and c. `button_user` G
// W...: the same for the profile of the session's account "id" (words a=b).
// `button_profile_txt`: the keys of "button" as text for a script string.
// Below the system administrator a profile of another domain shows no keys.
void page_fragment_button_list(http_request& request, const str& command, const str& group);
void page_fragment_button_show(http_request& request, const str& command, const str& group);
void page_fragment_button_user(http_request& request, const str& command, const str& group);
void page_fragment_button_profile_txt(http_request& request, const str& command, const str& group);
// `call_list` X: the calls in progress with their end links (the page is the
// delete target): the system administrator sees every call, or its current
// domain's when X is given; a domain administrator its domain's whatever X
// says; other sessions nothing.
void page_fragment_call_list(http_request& request, const str& command, const str& group);
// `call_history` X: the newest trunk records, scoped as `call_list`.
void page_fragment_call_history(http_request& request, const str& command, const str& group);
// `missed`, `allcalls`, `pac_missed`, `pac_allcalls`: the session account's
// call log (missed calls or the others; the portal forms).
void page_fragment_missed(http_request& request, const str& command, const str& group);
void page_fragment_allcalls(http_request& request, const str& command, const str& group);
void page_fragment_pac_missed(http_request& request, const str& command, const str& group);
void page_fragment_pac_allcalls(http_request& request, const str& command, const str& group);
// `mailbox` (an account that is a row of `users`), `pac_mailbox` (any
// account but 0): the session account's messages, the page the delete target.
void page_fragment_mailbox(http_request& request, const str& command, const str& group);
void page_fragment_pac_mailbox(http_request& request, const str& command, const str& group);
// The address books (webadmin/adrbook_pages.h), filtered and limited by the
// session's "search" and "maxlen"; X names the edit page.
// `adrbook_list` X: the shared book of the session's domain with check
// boxes, for administrators (levels 0 and 1) only.
void page_fragment_adrbook_list(http_request& request, const str& command, const str& group);
// `padrbook_list` X: the personal book of the session's "id".
void page_fragment_padrbook_list(http_request& request, const str& command, const str& group);
// `dadrbook_list` X: the shared book as the account "id" sees it (call
// links, no check boxes).
void page_fragment_dadrbook_list(http_request& request, const str& command, const str& group);
// `pac_adrbook` X: the personal book in the user portal; the page itself
// is the delete target.
void page_fragment_pac_adrbook(http_request& request, const str& command, const str& group);
// `pac_adrbook_iphone`: the personal book by letter.
void page_fragment_pac_adrbook_iphone(http_request& request, const str& command, const str& group);
// `load_adrbook` VAR: the entry whose id the session variable VAR holds into
// the edit form's session values; an entry of another domain, or another
// user's personal entry seen from a user login, gives empty values.
void page_fragment_load_adrbook(http_request& request, const str& command, const str& group);
// The trunk pages, for administrators only; a trunk of another domain than
// the session's is never shown (the system administrator's too: the pages
// work on the current domain).
// `trunk_list` X: the domain's trunks with X as the edit page.
void page_fragment_trunk_list(http_request& request, const str& command, const str& group);
// `trunk_link_list` X: X (query-encoded) as the row template per trunk.
void page_fragment_trunk_link_list(http_request& request, const str& command, const str& group);
// `trunk_txt`: the text form of the session's "trunk", escaped for a script
// string.
void page_fragment_trunk_txt(http_request& request, const str& command, const str& group);
// `load_trunk` V: the form values of the trunk whose id the session variable
// V holds, into the session's variables.
void page_fragment_load_trunk(http_request& request, const str& command, const str& group);
// `load_rates` V: the session variable "rates" := the CSV of that trunk's
// rates (unchanged for a trunk that is not there or not the domain's).
void page_fragment_load_rates(http_request& request, const str& command, const str& group);
