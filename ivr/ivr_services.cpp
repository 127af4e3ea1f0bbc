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

void start_ivr_services()
{
    ivr_calls.leg_ringing_code = leg_ringing_code;
    ivr_calls.say_digits = say_digits;
    ivr_calls.say_phone_number = say_phone_number;
    ivr_calls.say_press_keys = say_press_keys;
    ivr_calls.find_mailbox_by_prefix = find_mailbox_by_prefix;
    ivr_calls.handle_mailbox_symbol_eof = attendant_mailbox_symbol_eof;
    wire_attendant_script();
    service_flag_queries.state = get_service_flag_state;
    wire_service_flag_script();
}
