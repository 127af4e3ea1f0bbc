// rooms/conference_schedule.cpp -- booking and deleting scheduled
// conferences (see the header).
#include "rooms/conference_schedule.h"

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/recording_files.h"
#include "accounts/timezones.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/service_flag_schedule.h"
#include "rooms/conference.h"
#include "rooms/conference_invitation.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "runtime/text_tools.h"
#include "runtime/time.h"

namespace {

// Books conferences in scheduled rooms and deletes them. A booking first checks the account, the
// room and both times, then draws two PINs, and only then creates the `schedules` row, so a failed
// check leaves nothing to undo. Failed checks are logged through one helper and come back as 0.
// The time parser turns the form's texts into UTC seconds in the booker's zone, and the PIN
// helpers compare each candidate with the room's existing rows. Booking and deletion expect
// ctrl_run_mutex to be held, which also keeps another booking from slipping in between the PIN
// check and the new row.
void booking_refused(const str& text)
{
    if (log_enabled(3, 5))
        log_message(3, 5, text, str::null);
}

// The decimal number at the start of the text (digits up to the first other
// byte); 0 when it starts with none.
int schedule_leading_number(const str& text)
{
    int value = 0;
    // Nine digits at most keep the value within an int: "1234567890" gives 123456789, and "05 PM"
    // gives 5.
    for (int i = 0; i < text.length() && i < 9; i++) {
        int c = text.at(i);
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

// An empty PIN also counts as all zeros, so make_schedule_pin does not accept one.
bool all_zeros(const str& pin)
{
    for (int i = 0; i < pin.length(); i++)
        if (pin.at(i) != '0')
            return false;
    return true;
}

bool pin_in_use(const str& pin, int room_account_id)
{
    str room = str(room_account_id, 0);
    // Both columns are searched because a PIN typed in the room may be a moderator's or a
    // participant's. One hit is enough, hence the limit of 1.
    return !schedules.select_rows_2(column::id, room, column::upin, pin, 1, 0, false).empty() ||
           !schedules.select_rows_2(column::id, room, column::mpin, pin, 1, 0, false).empty();
}

}   // namespace

int schedule_pin_length(const str& length_cell)
{
    int length = length_cell.to_int();
    // A cell of "3" gives 6 digits, while "4" gives 4.
    return length < 4 ? 6 : length;
}

str make_schedule_pin(int length, int room_account_id, const str& exclude)
{
    // The number of tries is bounded so that a room whose PINs are nearly used up ends in a
    // refusal instead of an endless loop under the mutex.
    for (int candidate = 0; candidate < 20; candidate++) {
        str pin;
        for (int i = 0; i < length; i++)
            pin += (char)('0' + random_below(10));
        if (pin != exclude && !all_zeros(pin) && !pin_in_use(pin, room_account_id))
            return pin;
    }
    return str();
}

uint32_t parse_schedule_time(const str& zone, const str& date, const str& time)
{
    walltime now = walltime_now();
    int offset = 0, year = 0, weekday = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Today's date is taken in the given zone, not in UTC, because it fills in a missing date or
    // year and the two can differ around midnight.
    get_local_time((uint32_t)(now.ms / 1000), zone, offset, year, weekday, month, day, hour, minute, second);
    str day_text = date;
    // Written in the form's own month/day/year order, so that the default passes through the same
    // parsing as a typed date.
    if (day_text.empty())
        day_text = str::format("%d/%d/%d", month, day, year);
    if (time.empty()) {
        booking_refused(str::format("Invalid time %s %s", date, time));
        return 0;
    }
    int given_year = schedule_leading_number(field_of_runs(day_text, 2, '/'));
    // "5/17" takes the current year, "5/17/24" becomes 2024, and "5/17/2024" stays as typed.
    if (given_year == 0)
        given_year = year;
    else if (given_year < 100)
        given_year += 2000;
    str day_field = field_of_runs(day_text, 1, '/');
    int given_month = 0, given_day = 0;
    // A date without a slash, such as "17", leaves month and day at 0, which is no calendar date.
    if (!day_field.empty()) {
        given_month = schedule_leading_number(field_of_runs(day_text, 0, '/'));
        given_day = schedule_leading_number(day_field);
    }
    // Hour and minute with the AM/PM rule of the extension hours ("12:30 PM"
    // is half past noon, "12:30 AM" half past midnight); seconds after a
    // second colon.
    schedule_time clock = read_schedule_time(time.trim(str(" \t")));
    // For "9:05:30 PM" the third field is "30 PM", of which the leading digits give 30.
    int seconds = schedule_leading_number(time.field(2, ':'));
    return local_to_utc(zone, given_year, given_month, given_day, clock.hour, clock.minute, seconds);
}

int create_scheduled_conference(const str& account_id, const str& room_name, const str& date, const str& start_time,
                                const str& end_time, const str& name, const str& emails, const str& record,
                                const str& mod_enter, const str& mod_exit)
{
    expect_ctrl_run_mutex();
    int booker = account_id.to_int();
    if (booker <= 0) {
        booking_refused("Creating conference: User not found");
        return 0;
    }
    // The name is looked up in the booker's own domain, so the web form cannot name a room by its
    // number in another one.
    int room = find_account(get_account_domain(booker), room_name, false);
    if (room <= 0) {
        booking_refused(str::format("Conference room %s not found", room_name));
        return 0;
    }
    if (users.get(room, column::type) != "conferences") {
        booking_refused(str::format("Account %s is not a conference", room_name));
        return 0;
    }
    int length = schedule_pin_length(conferences.get(users.get(room, column::id).to_int(), column::length));
    str zone = get_account_timezone(booker);
    uint32_t start = parse_schedule_time(zone, date, start_time);
    uint32_t end = parse_schedule_time(zone, date, end_time);
    // Zero is the parser's failure value, so one test covers a missing time and an impossible
    // date.
    if (start == 0 || end == 0) {
        booking_refused("Setup conference: Date or time not understood");
        return 0;
    }
    // The two PINs differ and are new to the room, so that a PIN typed in the
    // room names one booking; the booking's row id keys its mixer.
    str mpin = make_schedule_pin(length, room, str());
    // The moderator PIN is not in the table yet, so pin_in_use cannot see it and it has to be
    // passed as exclude. When the first draw fails, upin stays empty too, and the single test
    // below covers both draws.
    str upin = mpin.empty() ? str() : make_schedule_pin(length, room, mpin);
    if (upin.empty()) {
        booking_refused(str::format("Setup conference: No free PIN in conference room %s", room_name));
        return 0;
    }
    int row = schedules.new_row(false);
    if (row <= 0)
        return 0;
    schedules.set(row, column::id, str(room, 0), false, false);
    schedules.set(row, column::name, name, false, false);
    schedules.set(row, column::upin, upin, false, false);
    schedules.set(row, column::mpin, mpin, false, false);
    schedules.set(row, column::start, str((unsigned)start, 0), false, false);
    schedules.set(row, column::end, str((unsigned)end, 0), false, false);
    schedules.set(row, column::moderator, str(booker, 0), false, false);
    schedules.set(row, column::emails, emails, false, false);
    schedules.set(row, column::record, record, false, false);
    schedules.set(row, column::mod_enter, mod_enter, false, false);
    // Keep this call last: it alone passes true as the fourth argument, as finish_cut_deposit does
    // for its last column. The invitation that follows receives just the row id, so the cells must
    // be filled before it.
    schedules.set(row, column::mod_exit, mod_exit, true, false);
    email_conference_invitations(row);
    return row;
}

void delete_scheduled_conference(int schedule_id)
{
    expect_ctrl_run_mutex();
    // The file name is derived from the row id. Deleting the row alone would leave a recording
    // that no booking points to.
    remove_recording_file(schedule_recording_file(schedule_id));
    schedules.delete_row(schedule_id);
}

scheduled_conference_hooks scheduled_conference_entries()
{
    // Whoever calls through this hook takes on the same duty to hold ctrl_run_mutex.
    return scheduled_conference_hooks{delete_scheduled_conference};
}
