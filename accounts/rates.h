// accounts/rates.h -- a trunk's rate table: per destination prefix a price per
// charging period and an amount charged up front, kept in the `rates` table
// (columns trunk, name, prefix, price, period, upfront), with the currency in
// the trunk's `cur`; imported and exported as CSV text by the web interface.
// Owns:    nothing beyond the rows of `rates` and the `cur` cells of `trunks`.
// Lock:    ctrl_run_mutex, held by every caller (as for every table).
// Runs on: the application threads (call scripts, web connections).
//
// A prefix is digits, "+" and digits, or "*" (the trunk's default rate); a
// price is digits, optionally a point and more digits. Amounts are decimal
// texts (accounts/decimals.h).
#pragma once

#include "runtime/str.h"

// Some row of `rates` belongs to the trunk.
bool trunk_has_rates(int trunk);

// The rate of a call to number: the row of the trunk with the longest prefix
// that number starts with (the first found among equal prefixes), else the
// trunk's "*" row, else 0.
int find_rate(int trunk, const str& number);

// Deletes every row of the trunk, with its file.
void delete_trunk_rates(int trunk);

// Adds a row for every valid line of the CSV text (name, prefix, price, period,
// upfront; lines with a prefix or price of another form are skipped) and sets
// the trunk's `cur` from a "#currency: XYZ" comment line, "USD" without one.
// The trunk's rows so far stay (the web form deletes them first). Rows and the
// currency go to their files at once. Returns the number of rows added; -1
// when the trunk has no row (nothing is added then).
int import_rates_csv(int trunk, const str& text);

// "#Currency: XYZ" (when `cur` is set) and one line per row of the trunk, each
// ending in CR LF; fields quoted where CSV needs it; trailing empty period and
// upfront fields are left out.
str export_rates_csv(int trunk);
