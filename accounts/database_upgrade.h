// accounts/database_upgrade.h -- carrying data that older versions wrote into
// its current place: the steps of the start-up database check that look at
// the data layout version, legacy settings keys and old cell forms.
// Owns:    nothing; writes `acds`, `extensions`, `users`, `domains`, pbx.xml
//          and the personal greetings under recordings/.
// Lock:    as check_database_sanity (accounts/database_sanity.h).
// Runs on: as check_database_sanity.
#pragma once

#include "runtime/str.h"

// The layout before which the web password was copied from the SIP password
// and the legacy settings keys still existed.
const int database_layout_current = 204;
const int database_layout_last_1x = 199;

// "a.b.c" as a * 100 + b * 10 + c; a missing or non-numeric field counts 0.
int database_layout_version(const str& text);

// An `acds` row whose `speed_limit` still holds "limit/delay" gets both cells.
void upgrade_acd_speed_limit(int acd_row);

// The extension cells of the account, through set_extension_field: the dial
// plan moves to the account, `mac` and `cell_dis` are written again (which
// rebuilds the volatile `macs` and `cells`), "*" passwords and PIN become
// generated ones, the old `mwi` words and the single personal greeting move
// to their current form. With old_layout an empty web password becomes the
// SIP password.
void upgrade_extension_cells(int account_id, bool old_layout);

// A footer that names 2006 or 2007, or a range 2005-2006 .. 2005-2009, as its
// third word names 2010 (saved).
void upgrade_footer_year();

// Copies the recording and mailbox-call values that old settings files held
// into every domain, saves the settings without them and forgets them, so a
// later reload does not copy them again.
void apply_legacy_settings();

// Data of 1.x: first names split off display names. Then any layout before the
// current one is marked current (saved).
void upgrade_layout(int version);
