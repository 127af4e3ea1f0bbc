// accounts/caller_identity.h -- how the system presents a caller: display
// names, addresses and From texts of accounts, caller numbers (ANI) towards
// trunks with the emergency EPID, and the address-book names of callers that
// come in.
// Owns:    nothing; reads `users`, `user_alias`, `extensions`, the detail tables
//          of the other account types, `domains`, `trunks` and `adrbook`;
//          writes only `users`.`epid`.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads.
//
// Numbers are compared in their stored (global) form: typed numbers go
// through normalize_phone_number with the account's domain first. An ANI list
// (`users`.`ani`, else `domains`.`ani`) holds entries separated by blanks, each
// a plain number or "trunk name:number".
#pragma once

#include "runtime/str.h"

// By the account's type: an extension's first and display name (its account
// name when both are empty), the `display` or `name` of the other types' detail
// row, empty for calling cards and CO lines.
str get_account_display_name(int account_id);
// `first`, a blank when both are set, `name` of an `adrbook` row.
str get_adrbook_entry_name(int adrbook_row);
// "name@domain" of the primary alias, with the domain of the alias row.
str get_account_address(int account_id);
// "sip:name@domain" of the alias (the primary one when alias_id is 0).
str get_account_uri(int account_id, int alias_id);
// The From text of calls the system places for the account: the given text
// unchanged when it is set and the domain's `canon` is "false"; otherwise
// the account's URI with an extension's first and display name.
str get_account_name_addr(int account_id, const str& given);
// The first plain number of the ANI list, in stored form; empty when the list
// holds only trunk-qualified entries.
str get_account_ani(int account_id);
// Ten random digits that no `users` row has as its `epid`.
str make_unique_epid();
// The caller number on a call through the trunk (0: none). An emergency call
// on a `use_epid` trunk presents the account's EPID, made and written on first
// use; else an extension's `eani`. Otherwise the ANI entry for this trunk's
// name (any case), else the presented number when it is one of the plain
// entries, else the first plain entry, else empty.
str get_trunk_caller_id(int account_id, int trunk_id, bool emergency, const str& presented);
// The caller of an incoming call as the callee sees it: the name-addr without
// its tag, the host set to the caller's domain, the user part in global form
// and the display name from the account's personal address book, else from the
// domain's. A domain with `canon` "false" gets only its host replaced. The
// entry's `cmc` goes to out_cmc; without an entry out_cmc is not touched.
str lookup_address_book(const str& text, int domain_id, int account_id, str& out_cmc);
// "text (detail)", or the text when the detail is empty.
str format_name_with_detail(const str& text, const str& detail);
