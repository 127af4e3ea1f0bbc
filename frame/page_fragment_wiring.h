// frame/page_fragment_wiring.h -- the entries that give the delegated page
// variables of webcontent/ their generators in webadmin/, above it.
// Owns:    nothing: the function returns the table's entries (one
//          page_fragment_<name> per line of PAGE_FRAGMENT_NAMES); the wiring
//          unit (frame/hook_wiring.cpp) puts them into page_fragments
//          (webcontent/page_fragment_hooks.h).
// Lock:    none: called once at start-up, before the threads run.
// Runs on: main.
#pragma once

#include "webcontent/page_fragment_hooks.h"

page_fragment_hooks page_fragment_entries();
