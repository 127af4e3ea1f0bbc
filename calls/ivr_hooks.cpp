// calls/ivr_hooks.cpp -- the table of the attendant's helpers (see the header).
#include "calls/ivr_hooks.h"

ivr_hooks ivr_calls = {};
