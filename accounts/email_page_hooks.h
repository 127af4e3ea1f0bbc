// accounts/email_page_hooks.h -- the way from the folders below email/ to
// its template pages: a built-in page (or the domain's own copy) expanded
// with the caller's variables, its title as the subject, sent as HTML to
// each address of an account. While the entry is null nothing is sent, the
// call answers false and logs "Email is not available".
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          email_page_entries (email/account_notices.h).
// Owns:    email_pages.
// Lock:    none of its own: written once at start-up, called under
//          ctrl_run_mutex.
// Runs on: the application threads.
#pragma once

#include <map>

#include "runtime/str.h"

struct email_page_hooks {
    // True when the page was handed to the spool.
    bool (*send_user_page)(int account_id, const str& template_name, std::map<str, str>& vars);
};
extern email_page_hooks email_pages;

bool email_page_to_user(int account_id, const str& template_name, std::map<str, str>& vars);
