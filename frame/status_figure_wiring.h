// frame/status_figure_wiring.h -- the entries that give the status pages of
// webcontent/ and the domain form of webadmin/ the figures and the report
// mail of email/ and frame/, above them.
// Owns:    nothing: the function returns the table's entries; the wiring unit
//          (frame/hook_wiring.cpp) puts them into status_figures
//          (webcontent/status_figure_hooks.h).
// Lock:    none: called once at start-up, before the threads run.
// Runs on: main.
#pragma once

#include "webcontent/status_figure_hooks.h"

status_figure_hooks status_figure_entries();
