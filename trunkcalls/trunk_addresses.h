// trunkcalls/trunk_addresses.h -- how a call through a trunk presents itself
// to the provider: From, To, Identity, request URI and outbound proxy from
// the trunk's registration settings, and the numbers in those name-addrs in
// the form and with the caller id the trunk wants.
// Owns:    nothing; reads `trunks`, `users` and the accounts' caller numbers.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads (inside start_outbound_call).
#pragma once

#include "runtime/str.h"

class name_addr;

struct trunk_addresses {
    str from;
    str to;
    str identity;        // the registered account at the registrar, when both are set
    str request_uri;     // the To's URI
    str outbound_proxy;  // "sip:" put first when it has no scheme; empty when none
};

// The texts for a call of the account through the trunk, before the numbers
// are formatted (format_trunk_party).
trunk_addresses make_trunk_addresses(int trunk_id, int account_id, const name_addr& from, const name_addr& to);

// The name-addr text with its number as the trunk takes it: a number already
// marked user=phone goes into the trunk's form; a To naming an account of
// the domain gets the registrar as host; a From or Identity of an account of
// the domain gets the caller id of the trunk's `remote_party` list, else the
// account's own caller number for the trunk, else the trunk's `prefix` and
// its own number, else the list's default number. Anything else, and every
// text of a trunk whose `tel` is "false", comes back unchanged.
str format_trunk_party(int domain_id, int trunk_id, bool emergency, const str& text, bool is_to);
