// webadmin/trunk_list.h -- the domain's trunks as rows of the trunk list
// (registration state, edit and REGISTER links) and as a page's row template
// per trunk.
// Owns:    nothing; reads `trunks` and the domain's `hyper_link`.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

// One "<tr>...</tr>" row per trunk of the domain, in byte order of the name:
// a check box (system administrator, or ac_dom_admin not "false"), the name
// and id (linked to edit_page when may_administer; a disabled trunk struck
// through, linked only while the domain's hyper_link is not "false"), the
// registration account, the outbound proxy, the state, and for a "register"
// trunk a REGISTER link back to page.
void emit_trunk_list(str& out, bool system_admin, int domain_id, const str& page, const str& edit_page,
                     bool may_administer);
// expand_link_template of the row template for every trunk of the domain, in
// name order.
void emit_trunk_link_list(str& out, const str& domain_text, const str& row_template);
