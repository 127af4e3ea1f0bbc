// webadmin/conference_actions.h -- the user portal's scheduled conferences:
// booking one (`addconf`), and for the booking's moderator only, the
// calendar entry download (`sched_conf`), the recording download
// (`load_conf`) and the deletion (`delete_conf`). The moderator is the
// session's current account (variable "id").
// Owns:    nothing; the bookings are rooms/conference_schedule.h's.
// Lock:    ctrl_run_mutex, held by the caller (the form dispatch).
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;

// The handlers of the form dispatch. sched_conf and load_conf return true
// when they answered with their download (no page follows); the others,
// and every refusal, return false: the page is served.
bool add_conference_action(http_request& request, const str& action, const std::map<str, str>& fields,
                           const str& current_domain);
bool conference_calendar_action(http_request& request, const str& action, const std::map<str, str>& fields,
                                const str& current_domain);
bool delete_conference_action(http_request& request, const str& action, const std::map<str, str>& fields,
                              const str& current_domain);
bool conference_recording_action(http_request& request, const str& action, const std::map<str, str>& fields,
                                 const str& current_domain);
