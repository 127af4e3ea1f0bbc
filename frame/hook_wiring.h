// frame/hook_wiring.h -- the one place that fills the hook tables through
// which a lower folder reaches a higher one: each table gets the entries its
// providers return (`<table>_entries()` in the folder above), in a fixed
// order, lowest layer first, once at start-up before any thread starts.
// A new table: its header names wire_hook_tables as its filler, the folder
// above returns its entries from a function, and one line of the list in
// hook_wiring.cpp fills it; an entry left empty on purpose gets one line of
// the empty-entry list with what the table's wrapper then does.
// Tables only tests fill are named `*_test_seam` and are not wired here.
// Owns:    the list of the daemon's hook tables and their order.
// Lock:    none: wire_hook_tables runs on main before the threads; the walk
//          only reads.
// Runs on: main.
#pragma once

#include <vector>

#include "runtime/str.h"

// Fills every empty entry of the daemon's hook tables, so that a test daemon
// may put its own entries in first.
void wire_hook_tables();

// One table as the walk sees it: its entries as untyped function pointers.
struct hook_table_view {
    const char* name;           // the table's variable
    const void* table;
    int entries;
};
std::vector<hook_table_view> hook_tables();

// An entry the daemon leaves empty on purpose, with what its wrapper does
// then.
struct hook_empty_entry {
    const char* table;
    int entry;                  // index in the table
    const char* meaning;
};
std::vector<hook_empty_entry> hook_empty_entries();

// "<table>[<entry>]" for each empty entry of a wired table that the
// empty-entry list does not explain, and "<table>[<entry>] is filled" for
// each listed one that is not empty (a stale statement).
std::vector<str> unexplained_hook_entries();
