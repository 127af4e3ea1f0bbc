// rooms/conference_invitation.h -- the iCalendar texts of a scheduled
// conference: the invitation mailed to each invitee (METHOD:REQUEST, with
// the PIN of his role) and the entry offered for download in the web list
// (METHOD:PUBLISH, with the participant PIN).
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the caller (tables, settings, pages).
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

// One queued mail for each invitee of the `emails` list that is an account
// of the moderator's domain with an address, or an address itself; false
// when the list is empty, the times are missing or there is no moderator.
bool email_conference_invitations(int schedule_id);
// The downloadable entry; empty when the times or the moderator are missing.
str conference_calendar(int schedule_id);
// "YYYYMMDDTHHMMSSZ" of UTC seconds given as decimal text.
str ical_time(const str& seconds);
// A backslash before "\", ";" and ","; LF written "\n", CR "\r"; folded
// at 60 with CRLF and a leading blank.
str ical_escape(const str& text);
