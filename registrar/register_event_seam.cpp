// registrar/register_event_seam.cpp -- the bus builders by default (see the header).
#include "registrar/register_event_seam.h"

register_event_seam register_event_test_seam = {event_get_register_policy, event_register_request, event_rru,
                                               event_register_expires};
