// standins/webadmin.h -- stand-in for the trunk set-up of the web
// administration (webadmin/) until it lands.
// Owns:    nothing.
// Lock:    as the callers hold it (none at start-up).
// Runs on: main.
#pragma once

void setup_all_trunks();
