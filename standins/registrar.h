// standins/registrar.h -- once the stand-ins of the application's
// registration code; everything it declared is real now. It stays only so
// that code still including it finds the real declarations (the includes
// below) until those includes change; then the file and its library go.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: the application's threads.
#pragma once

#include "registrar/button_lists.h"
#include "registrar/call_type_publishing.h"
