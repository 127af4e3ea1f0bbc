// webadmin/conference_actions.cpp -- the scheduled conference actions (see
// the header).
#include "webadmin/conference_actions.h"

#include "accounts/http_session.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "rooms/conference.h"
#include "rooms/conference_invitation.h"
#include "rooms/conference_schedule.h"
#include "runtime/log.h"
#include "web/http_request.h"
#include "webadmin/form_dispatch.h"

namespace {

// The session's current account; 0 when it has none.
int current_account(const http_request& request)
{
    return request.session->number("id");
}

// The booking the field names, when the account is its moderator; else 0.
int moderated_schedule(int account, const std::map<str, str>& fields, const str& action)
{
    // The action doubles as the name of the field that carries the booking id: sched_conf=40 asks
    // for booking 40. If its moderator cell holds 12, account 12 gets 40 back, while account 15
    // gets 0.
    int schedule = form_field(fields, action).to_int();
    // Account 0 is refused before the comparison, because a moderator cell that converts to 0
    // would otherwise match a session that has no account. The row test comes before the cell is
    // read.
    if (account == 0 || schedule <= 0 || !schedules.has_row(schedule))
        return 0;
    return schedules.get(schedule, column::moderator).to_int() == account ? schedule : 0;
}

}   // namespace

// Checks nothing itself: the form values go on as posted text, with the account as the session's
// text variable. No outcome is looked at here, so the same page follows either way.
bool add_conference_action(http_request& request, const str&, const std::map<str, str>& fields, const str&)
{
    create_scheduled_conference(request.session->variable("id"), form_field(fields, "room"),
                                form_field(fields, "date"), form_field(fields, "start"), form_field(fields, "end"),
                                form_field(fields, "name"), form_field(fields, "emails"), form_field(fields, "record"),
                                form_field(fields, "mod_enter"), form_field(fields, "mod_exit"));
    return false;
}

bool conference_calendar_action(http_request& request, const str& action, const std::map<str, str>& fields,
                                const str&)
{
    int account = current_account(request);
    // A session without an account leaves here without a log line; the refusal logged below is for
    // an account that does not moderate the booking.
    if (account == 0)
        return false;
    int schedule = moderated_schedule(account, fields, action);
    if (schedule == 0) {
        // The level is tested first so that the text is not formatted when nothing would be
        // logged.
        if (log_enabled(3, 2))
            log_message(3, 2, str::format("Conference invitation refused: schedule %d is not moderated by %d",
                                          form_field(fields, action).to_int(), account),
                        str::null);
        return false;
    }
    str calendar = conference_calendar(schedule);
    if (calendar.empty())
        return false;
    // Once this reply is sent the handler must return true, or the page would follow as a second
    // answer to the same request.
    request.send_ok(calendar, "text/calendar;charset=\"utf-8\"", str(), true);
    return true;
}

bool delete_conference_action(http_request& request, const str& action, const std::map<str, str>& fields, const str&)
{
    int schedule = moderated_schedule(current_account(request), fields, action);
    if (schedule == 0) {
        if (log_enabled(3, 2))
            log_message(3, 2, "Cannot delete conference because ID does not match moderator ID", str::null);
        return false;
    }
    delete_scheduled_conference(schedule);
    return false;
}

bool conference_recording_action(http_request& request, const str& action, const std::map<str, str>& fields,
                                 const str&)
{
    // A refused booking is 0, and the && below then skips send_file. A false from send_file is
    // passed on too, so the page is served instead.
    int schedule = moderated_schedule(current_account(request), fields, action);
    // The file the room records the booking into, the one its deletion removes.
    return schedule != 0 && request.send_file(schedule_recording_file(schedule), "audio/wav");
}
