// registrar/acd_directory_hooks.cpp -- the ACD directory hook table (see the header).
#include "registrar/acd_directory_hooks.h"

#include "runtime/log.h"

// Forwards a directory request through a function pointer that starts out null; the wrapper tests
// it on each call and turns the builder's out parameter into a return value.
acd_directory_hooks acd_directory_calls = {nullptr};

str hooked_acd_call_directory_xml(int domain_id, int queue_account_id)
{
    str out;
    if (!acd_directory_calls.build_directory) {
        if (log_enabled(3, 8))
            log_message(3, 8, "ACD: build_acd_call_directory_xml is not available", str::null);
        return out;
    }
    acd_directory_calls.build_directory(out, domain_id, queue_account_id);
    return out;
}
