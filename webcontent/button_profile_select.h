// webcontent/button_profile_select.h -- the select of a domain's button
// profiles on the account pages (page variable `list_profiles`).
// Owns:    nothing; reads `button_lists`.
// Lock:    ctrl_run_mutex, held by the caller (tables).
// Runs on: the web connection threads, while a page is built.
#pragma once

#include "runtime/str.h"

// Appends a select named and identified select_id with every profile of the
// domain (personal ones too) in row order, the one whose id is current
// selected. A non-empty none_text opens it with an empty choice; a profile
// without a name shows only when selected, labelled unnamed_text. Texts are
// escaped for HTML; no line end after "</select>".
void emit_button_profile_select(str& out, const str& domain_id, const str& current, const str& select_id,
                                const str& none_text, const str& unnamed_text);
