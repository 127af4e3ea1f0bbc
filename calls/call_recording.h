// calls/call_recording.h -- the media services around a leg: automatic
// recording of a connected call under the name template of the settings,
// recording on demand into the user's mailbox (DialogRec), and the end of a
// playback handed to the call's script (DialogEOF).
// Owns:    nothing; a leg's recordings are listed in its `rec` column.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads (the HTTP worker for bus events).
//
// Recording IDs on the bus: "tape" for automatic recordings, "record" for
// recordings on demand. Every name starts under recordings/: the values put
// into a template cannot leave it (they never carry "/", "\", NUL or a
// leading "."), and a template that leads elsewhere records nothing.
#pragma once

#include "calls/event_records.h"
#include "runtime/str.h"

// Starts an automatic recording of the leg for the account (direction "o"
// for the calling party's leg, "i" for the answering one; extra as the
// template's $x). Nothing when the template (setting record_location) is
// empty, when the leg's `rec` already names the file, or when the name lies
// outside recordings/ (logged). Otherwise the name joins `rec` and one
// SetRecording "tape" goes to the core.
void start_call_recording(int call_object, int leg, int account_id, const str& direction, const str& extra);

// The template with each "$" and its next character replaced: $ a dollar,
// a/A the account's name, o/O/m/M the domain's name, r/R "recordings", i/I
// the direction, n/N the caller, u/U the callee, x/X the extra text (when it
// is empty, the literal text since the previous placeholder goes too), d/D
// the local date (eight digits), t/T the local time (six digits), c/C the
// cost-center code ("%cmc%" when empty), l/L the leg name; any other pair
// is dropped. Date and time belong to one instant of the zone.
str expand_recording_name(const str& name_template, int domain_id, int account_id, const str& direction,
                          const str& caller, const str& callee, const str& timezone, const str& cmc,
                          const str& leg_name, const str& extra);

// Fills an empty text with now in the zone as "year month day hh:mm:ss
// weekday" (two-digit month, day and time fields); leaves a filled one.
void cached_local_date_time(str& date_time, const str& timezone);

// DialogRec: "on" records the leg (its bus Call-ID) into a new message of its
// extension's mailbox, "off" stops that recording; unknown legs are logged.
void dispatch_call_record(const str& call_id, const str& mode);

// DialogEOF: the leg finished playing; its call's script hears of it (a leg
// bound for voicemail by its `symbol` goes there instead).
void dispatch_call_eof(const dialog_eof_event& event);
