// rooms/conference_schedule.h -- booked conferences of rooms of type
// "scheduled": a `schedules` row with its own moderator and participant
// PINs, start and end from the web form's date and times, and its deletion
// with the booking's recording.
// Owns:    nothing beyond the `schedules` rows it writes.
// Lock:    ctrl_run_mutex, held by the caller (tables, settings).
// Runs on: the web connection threads, the application threads.
#pragma once

#include "accounts/scheduled_conference_hooks.h"
#include "runtime/str.h"

// The web form's booking; the row id, 0 when refused (logged, no row left).
int create_scheduled_conference(const str& account_id, const str& room_name, const str& date, const str& start_time,
                                const str& end_time, const str& name, const str& emails, const str& record,
                                const str& mod_enter, const str& mod_exit);
// length decimal digits, each equally likely, not all zeros, that no
// schedule of the room uses as `upin` or `mpin` and that differ from
// exclude; empty when 20 candidates were all taken.
str make_schedule_pin(int length, int room_account_id, const str& exclude);
// The number of digits of a scheduled room's PINs from its `length` cell:
// below 4 (empty included) it is 6. Booking and PIN entry share it, so that
// the PINs a booking draws are the ones the room compares.
int schedule_pin_length(const str& length_cell);
// UTC seconds of the date ("M/D[/Y]", empty for today) and time
// ("H[:MM[:SS]][AM|PM|A|P]") in the zone; 0 when invalid.
uint32_t parse_schedule_time(const str& zone, const str& date, const str& time);
// Removes the recording (quietly when missing) and the row.
void delete_scheduled_conference(int schedule_id);
// The entries of accounts/scheduled_conference_hooks.h.
scheduled_conference_hooks scheduled_conference_entries();
