// ivr/extension_helpers.h -- one question each about an extension, a domain,
// a caller's number or a call leg: mailbox, do-not-disturb, ring times,
// availability, cell phones and mailbox prefixes, address-book types, the
// provisional code a ringing leg relays, anonymous numbers, keypad digits.
// Owns:    nothing; reads extensions, domains, users, legs, trunks, cells and
//          adrbook rows and the setting ring180. Nothing is written.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads.
//
// Missing rows and cells read as empty text, so every function falls back to
// its default: a mailbox exists, no do-not-disturb, 20 seconds, code 183.
#pragma once

#include "runtime/str.h"

// legs column set to "true" when the leg's `ext` was taken from the caller
// number alone (a call from an extension's cell phone): such a leg does not
// carry the extension's rights.
extern const str col_ext_cid;

// False exactly when the extension's mb_enable is "false".
bool extension_has_mailbox(int account_id);
// dnd "true", unless the caller's `disturb` list admits the extension.
bool extension_is_dnd(int account_id, int caller_account_id);
// Seconds of ringing before forwarding on no answer: extension, domain, 20.
int get_extension_cfn_timeout(int account_id);
// Seconds of ringing before the mailbox answers; 100000 without a mailbox.
int get_extension_mb_timeout(int account_id);
// Not in do-not-disturb, registered (or its redirect target is) and a line free.
bool extension_is_available(int account_id);
// The leg's extension has admin "true"; false for an extension known only
// from the caller number (col_ext_cid).
bool leg_is_admin_extension(int leg_id);
// False exactly when the domain's canon is "false".
bool domain_canon_on(int domain_id);
// The extension (with a mailbox) named after the domain's mb_prefix; 0 when
// there is none or external voicemail is in use (logged).
int find_mailbox_by_prefix(int domain_id, const str& number);
// The account of the domain owning the cell-phone number; with the domain's
// seven_digits "true" also by the number's last seven characters.
int find_user_by_cell(int domain_id, const str& number);
// The address-book type of number: the account's own entry first, then the
// domain's (the account's domain when an account is given); empty when none.
str lookup_adrbook_type(int account_id, const str& number, int domain_id);
// 180 or 183: a trunk leg by its trunk's ring180, an extension leg by the
// setting ring180 (both without regard to case), any other leg 183.
int leg_ringing_code(int leg_id);
// Contains "anonymous" or "Anonymous".
bool is_anonymous_number(const str& number);
// One keypad digit per character: letters by the keypad, 0 and 2-9 kept,
// everything else "1".
str name_to_keypad_digits(const str& name);
