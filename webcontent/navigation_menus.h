// webcontent/navigation_menus.h -- the main menus and sub-menus of the
// administration pages and the user portal (`header1`, `header1_v4`,
// `header2`, `header2_v4`): translated labels, the entry of the page being
// shown marked, entries of closed features left out, and the sub-menu
// entries added at run time (the agent's queues, the web agent console, an
// external application).
// Owns:    nothing: writes the request's page buffer; reads the session, the
//          tables and "calyx-external-application.txt" of the working directory.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

class http_request;

// Runs the menu when name is one of the four and gives true; false for any
// other name. The request has a session and output is on.
bool expand_navigation_menu(http_request& request, const str& name, const str& command);
