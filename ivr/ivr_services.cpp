// ivr/ivr_services.cpp -- the attendant's helpers and its script in the call
// model's tables.
#include "ivr/ivr_services.h"

#include "calls/ivr_hooks.h"
#include "ivr/announcements.h"
#include "ivr/attendant.h"
#include "ivr/attendant_state.h"
#include "ivr/extension_helpers.h"
#include "ivr/service_flag_script.h"
#include "ivr/service_flags.h"
#include "registrar/service_flag_hooks.h"

// These two functions only fill tables of function pointers, through which lower layers reach the
// attendant's helpers. The fields are set by name, so their order in ivr_hooks does not matter
// here.
ivr_hooks ivr_call_entries()
{
    ivr_hooks helpers = {};
    helpers.leg_ringing_code = leg_ringing_code;
    helpers.say_digits = say_digits;
    helpers.say_phone_number = say_phone_number;
    helpers.say_press_keys = say_press_keys;
    helpers.find_mailbox_by_prefix = find_mailbox_by_prefix;
    helpers.handle_mailbox_symbol_eof = attendant_mailbox_symbol_eof;
    helpers.find_user_by_cell = find_user_by_cell;
    return helpers;
}

service_flag_hooks service_flag_query_entries()
{
    // Filled by position, so get_service_flag_state must match the first field of
    // service_flag_hooks.
    return service_flag_hooks{get_service_flag_state};
}
