// accounts/account_lookup.h -- from a name, an address or a URI to the account
// behind it.
// Owns:    nothing; reads `users`, `user_alias`, `extensions` and the domains.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads (calls, registrations, web logins, the
//          external interfaces).
//
// Names are compared in their stored form, byte for byte and case-sensitively:
// callers convert typed numbers first. A disabled account is never found: a
// name that leads to one gives 0 and no other domain is tried. Every lookup
// gives 0 or false when nothing matches.
#pragma once

#include "runtime/str.h"

class sip_uri;
class name_addr;

// The account of the name in the domain; with search_all, a name the domain
// does not carry is looked up in every domain.
int find_account(int domain_id, const str& name, bool search_all);
// The account of the first alias of that name in any domain (lowest row id).
int find_account_by_alias_any_domain(const str& name);
// The user and host of an address "user@host" (runs of "@" count as one, a
// second "@" ends the host); false when the user is empty or there is no "@".
bool split_account_address(const str& address, str& out_user, str& out_host);
// An address "user@host" (runs of "@" count as one): the user in the domain of
// the host, with the "localhost" fallback; with search_all the user in any
// domain when that finds nothing. An empty user or host gives 0.
int find_account_by_address(const str& address, bool search_all);
// The account of a URI in the domain of its host; a user part of six or more
// characters is looked up in the global form of that domain's numbers. False
// when no account is found; out_domain_id keeps the domain found even then.
bool find_account_by_uri(const sip_uri& uri, int& out_account_id, int& out_domain_id);
// The same for the text of a URI or a name-addr.
bool find_account_by_uri_text(const str& text, int& out_account_id, int& out_domain_id);
// Caller screening: true unless the URI names an account of its domain or its
// user part is a number of three digits or more ("+" allowed first).
bool is_anonymous_uri(const name_addr& address);
// The first extension account of the domain whose `cfr` cell holds the value.
int find_extension_by_cfr(int domain_id, const str& value);
// The account id, as text, of the alias of that name in the domain (given as
// text) when it is an extension; otherwise the empty text.
str find_extension_account_text(const str& domain_text, const str& name);
