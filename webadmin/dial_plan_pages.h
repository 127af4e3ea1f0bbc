// webadmin/dial_plan_pages.h -- the fragments of the dial-plan pages: the
// list of a domain's plans with edit and delete links, the rows of links
// that other pages build from a template, and the entry editor of one plan
// (one table row per entry and one for a new entry).
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the caller (tables).
// Runs on: the web connection threads, while a page is built.
#pragma once

#include "runtime/str.h"

// The labels of the editor's trunk select for the marks and for a value
// that no other option has.
struct dial_plan_trunk_labels {
    str blocked;    // "-"
    str local;      // "+"
    str any_local;  // "*"
    str other;
};

// One row per plan of the domain, sorted by name: the name, the link
// edit_page?dialplan=<id> and the link delete_page?dialplandel=<id>.
void emit_dial_plan_list(str& out, const str& domain_id, const str& delete_page, const str& edit_page);
// The row template expanded per plan of the domain ($1 the id, $2 the name),
// in name order.
void emit_dial_plan_link_list(str& out, const str& domain_id, const str& row_template);
// The editor rows of the plan: entries ordered by preference (equal ones in
// row order), the new-entry row (preference 100 filled in) where preference
// 0 sorts. page is the target of the delete links.
void emit_dial_plan_show(str& out, const str& domain_id, const str& plan_id, const dial_plan_trunk_labels& labels,
                         const str& page);
// Whether a session of that level and domain may see and edit the plan: the
// plan is of the domain, or the level is the system administrator's.
bool dial_plan_visible(int level, const str& domain_id, int plan_id);
