// accounts/email_template_hooks.h -- the way from the folders below email/
// to its template processor and its reading of written addresses, for the
// composers that build their own mail (the calendar invitations of
// rooms/). While an entry is null the expansion gives an empty text and
// no address parses, both logged "Email is not available".
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          email_template_entries (email/email_template.h).
// Owns:    email_templates.
// Lock:    none of its own: written once at start-up, called under
//          ctrl_run_mutex.
// Runs on: the application threads.
#pragma once

#include <map>

#include "runtime/str.h"

struct email_template_hooks {
    // The text with its markers replaced; name is the dictionary group.
    str (*expand)(const str& text, std::map<str, str>& vars, const str& name);
    // "Name <a@b>" and the other written forms into name and address.
    bool (*split_address)(const str& text, str& out_name, str& out_address);
    // An "@" past the first character.
    bool (*has_at_sign)(const str& text);
};
extern email_template_hooks email_templates;

str expand_template_text(const str& text, std::map<str, str>& vars, const str& name);
bool split_written_address(const str& text, str& out_name, str& out_address);
bool is_written_address(const str& text);
