// rooms/conference_lists.h -- the two pieces of HTML the user pages show for
// scheduled conferences: the select box of the domain's scheduled rooms
// (the booking form) and the list of the conferences the user booked, with
// the links to delete one, to download its calendar entry and to play its
// recording. Showing the list deletes the user's expired schedules.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the caller (tables, settings, dictionary).
// Runs on: the web connection threads, while a page is built.
#pragma once

#include "runtime/str.h"

// "<select ...>" with one option per scheduled room of the account's
// domain, or the "-" option labelled empty_text; empty for account 0.
str emit_conference_select(int account_id, const str& field, const str& empty_text);
// The table rows of the account's schedules, ordered by start, room and
// row id; page is the page's own name (its links point back to it).
str emit_conference_list(const str& page, const str& account_id);
