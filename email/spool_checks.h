// email/spool_checks.h -- what queue_email refuses: header values that are
// not single lines and addresses that are not one plain address.
// Owns:    nothing.
// Lock:    none.
// Runs on: any thread.
#pragma once

#include "runtime/str.h"

// True when the value holds a byte below 32 or DEL.
bool has_control_bytes(const str& value);
// The address part of "Name <a@b>", "<a@b>" or "a@b" holds exactly one "@"
// and no blank or tab.
bool is_single_address(const str& address);
