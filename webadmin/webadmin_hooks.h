// webadmin/webadmin_hooks.h -- the logins, the form actions and the
// multipart bodies: their entries of the web server's hook table
// (web/web_hooks.h), which wire_hook_tables (frame/hook_wiring.cpp) puts in.
// Owns:    nothing.
// Lock:    none: runs once at start-up.
// Runs on: main.
#pragma once

#include "web/web_hooks.h"

// The login, form and multipart entries (the others null).
web_hook_table webadmin_entries();
