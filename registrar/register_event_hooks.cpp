// registrar/register_event_hooks.cpp -- the bus builders by default (see the header).
#include "registrar/register_event_hooks.h"

register_event_hooks register_event_calls = {event_get_register_policy, event_register_request, event_rru,
                                             event_register_expires};
