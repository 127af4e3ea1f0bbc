// webcontent/feature_tests.h -- whether a feature is open to the request's
// session: the test behind `start_enabled`, `end_enabled` and the menu entries
// that name a feature.
// Owns:    nothing: reads the settings, `domains` and `domain_alias`.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

class http_request;

// True when the feature is on for the request's session (no session counts
// as level 4); an unknown feature name is never on. "!" before the name
// inverts the test.
bool feature_test(http_request& request, const str& feature);
