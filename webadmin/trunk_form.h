// webadmin/trunk_form.h -- the trunk edit form: a trunk's settings loaded into
// the session for the page, a submitted form (or the SOAP request's
// parameters) checked and written as one row, and the instance id every new
// trunk receives.
// Owns:    nothing; reads and writes `trunks` rows, the trunk's CO-line
//          accounts through trunkcalls/co_lines.h.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the web connection threads (forms, SOAP).
//
// Result flags in the session: "dom_name" (the name is empty or holds a
// byte other than letters, digits, blank, "-", "_", "+", "."), "dom_exists"
// (another trunk of the domain has it), with "name" the rejected name.
// The registration password reaches no page: the form shows "********" in
// its place, and a pair posted as "********" keeps the stored one.
#pragma once

#include <map>

#include "runtime/str.h"

struct http_session;

// What the form's password fields show for a stored password.
extern const char* const trunk_password_mask;

// Fills the session variables of the edit page from the trunk's row ("trunk"
// the id text; empty values for a missing row), "co_lines" and
// "dialog_permission" from its CO-line accounts.
void emit_trunk_form(http_session& session, const str& trunk_id);
// The form action: stores the form of the session's domain. trunk_field is
// the form's "trunk" (empty: a new trunk); a new trunk's id is written into
// it. Returns the trunk id, 0 when nothing was stored.
int save_trunk_form(http_session& session, const std::map<str, str>& fields, str& trunk_field);
// The same rules for the SOAP request's parameters (lower-case element
// names; "reg_pass" stored as sent, "use_epid" left alone).
int create_trunk(http_session& session, const std::map<str, str>& parameters);
// Not empty, and every byte one of is_valid_name_char's.
bool is_valid_trunk_name(const str& name);
// "urn:uuid:" and a random version-4 UUID in lower-case hexadecimal.
str make_instance_id();
// Four hexadecimal digits of (a random number AND mask) OR bits.
str random_hex_group(unsigned mask, unsigned bits);
