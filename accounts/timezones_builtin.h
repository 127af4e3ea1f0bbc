// accounts/timezones_builtin.h -- the built-in "timezones.xml", generated at
// build time from the host's tzdata by accounts/timezone_generator.py into the
// build directory and compiled into a library of its own (timezones_builtin),
// so that the web server's built-in files can serve it without depending on
// the rest of accounts/.
// Owns:    the text (constant).
// Lock:    none.
// Runs on: any thread.
#pragma once

extern const char builtin_timezones_xml[];
extern const int builtin_timezones_xml_length;
