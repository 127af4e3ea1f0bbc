// webadmin/button_pages.h -- the button profile pages: the list of a
// domain's shared profiles, the key editor of one profile (which also
// refreshes the keys' derived `user` and `line` cells) and a profile's keys
// as text lines for the export.
// Owns:    nothing; reads `button_lists`, writes `buttons` cells.
// Lock:    ctrl_run_mutex, held by the caller (tables).
// Runs on: the web connection threads, while a page is built.
#pragma once

#include <map>
#include <vector>

#include "runtime/str.h"

// Rows of the domain's (session variable "domain") named shared profiles
// with links to edit_page?button=id and to the own page (from "filename")
// with bc=id and bd=id, in byte order of the names. Without "domain" or
// "filename": "Missing session variables" logged, nothing written.
void emit_button_list(str& out, const std::map<str, str>& session_variables, const str& edit_page);

// Each option text: its value, a blank, the text shown.
typedef std::vector<str> button_options;

// The key rows of the profile after one empty row (row id 0): numeric keys
// in number order, then the others. The keys' `user` and `line` follow the
// parameter again. A profile of no domain shows only the empty row.
void emit_button_show(str& out, const str& profile_id, const button_options& options);
// One editing row: inputs a<row>, select b<row>, inputs c<row>, l<row>.
void emit_button_edit_row(str& out, int row, const str& number, const str& type, const str& parameter,
                          const str& label, const button_options& options);

// The profile's keys as "number;type;parameter;label\n" lines ordered by
// number, fields quoted for ";", the whole placed in a single-quoted script
// string. Nothing for domain 0.
void emit_button_profile_txt(str& out, int domain_id, const str& profile_id);
