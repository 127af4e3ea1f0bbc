// webcontent/console_account_blocks.h -- the account blocks of the attendant
// console: its own account (<me>) and each watched extension (<extension>)
// with do-not-disturb, message waiting, credit, registration, forwarding and
// queue membership; and the extension update posted to waiting consoles when
// do-not-disturb or the registration of an extension changes. Every value is
// XML-escaped.
// Owns:    nothing; reads `users`, `user_alias`, `extensions`, `acds` and
//          the registrations.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the web connection threads; the application threads (updates).
#pragma once

#include "runtime/str.h"
#include "webcontent/console_watch.h"

// The <me> block of the console's own account (the head is written even for
// an account without an extension).
void build_console_me_xml(str& out, const str& domain_id, int account_id);
// The <extension> blocks of the map's extension accounts in name order; with
// wrap, inside <extensions> when there is any.
void build_console_extensions_xml(str& out, const str& domain_id, const watched_account_map& accounts, bool wrap);
// The head of an account's block ("me" or "extension"), its fields in order.
void build_extension_head_xml(str& out, const char* element, const str& name, int account_id);
// The <forward> block of the extension's non-empty forwarding columns.
void build_forward_xml(str& out, int extensions_row);
// The <acd> block: the queues of the domain whose agents list the name.
void build_acd_membership_xml(str& out, const str& domain_id, const str& name);
// The <extension> element of the account after a change of the column
// ("dnd", "cfa", "cfb", "cfn", "cfn_timeout" or "REGISTER"; others give the
// empty text, as does an account that is no extension). The value is not
// read: the element shows the columns as they stand.
str build_console_extension_update(int account_id, const str& column, const str& value);
