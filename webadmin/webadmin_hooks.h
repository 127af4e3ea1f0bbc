// webadmin/webadmin_hooks.h -- puts the logins, the form actions and the
// multipart bodies into the web server's hook table (web/web_hooks.h).
// Owns:    nothing.
// Lock:    none: runs once at start-up.
// Runs on: main.
#pragma once

void install_webadmin_hooks();
