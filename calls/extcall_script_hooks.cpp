// calls/extcall_script_hooks.cpp -- the table of the external-call script
// (see the header).
#include "calls/extcall_script_hooks.h"

extcall_script_hooks extcall_script = {nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr};
