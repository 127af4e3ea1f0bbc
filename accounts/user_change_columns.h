// accounts/user_change_columns.h -- which extension columns a user may write
// himself: call forwarding, do-not-disturb, the cell phone numbers and his
// agent state ("agent_login") always, the columns behind the usr_change_*
// settings only while their setting is exactly "true". The user pages show a
// field by the same rule that the form and the single-request logins apply
// when they write it.
// Owns:    nothing but the constant column-to-setting table.
// Lock:    none (settings are read through get_setting).
// Runs on: any thread.
#pragma once

#include "runtime/str.h"

// Whether a user may write the extension column.
bool single_request_column_allowed(const str& column);
// The extension column that the usr_change_* setting opens for users; empty
// for a name that opens no column.
str user_change_column_of(const str& setting_name);
// The rule of the page feature tests for users: a usr_change_* name that
// opens a column passes when a user may write that column, "passedit" (the
// SIP password shown) while perm_sip_pass is exactly "true"; true for any
// other name (its test is the caller's).
bool user_change_feature_allowed(const str& setting_name);
