// standins/rooms.cpp -- recordings of extensions and scheduled conferences
// until rooms/ lands (see the header).
#include "standins/rooms.h"

#include "accounts/recording_files.h"
#include "db/schema.h"
#include "runtime/time.h"
#include "standins/standin_log.h"

str recorded_name_file(int account_id)
{
    return str::format("recordings/name%d.wav", account_id);
}

str personal_greeting_file(int account_id, const str& word)
{
    return str::format("recordings/personal%d-%s.wav", account_id, word);
}

void delete_scheduled_conference(int schedule_id)
{
    str pin = schedules.get(schedule_id, "mpin");
    if (!pin.empty())
        remove_recording_file(str::format("recordings/conference%s.wav", pin));
    schedules.delete_row(schedule_id);
}

int create_message(int call_object, int account_id, const str& type)
{
    walltime now = walltime_now();
    int message = messages.new_row(false);
    if (message == 0)
        return 0;
    messages.set(message, "user", str(account_id, 0), false, false);
    messages.set(message, "from", cobjs.get(call_object, "from"), false, false);
    messages.set(message, "to", cobjs.get(call_object, "to"), false, false);
    messages.set(message, "start", now.to_text(), false, false);
    messages.set(message, "filename", str::format("recordings/msg%d.wav", message), false, false);
    messages.set(message, "new", "true", false, false);
    messages.set(message, "type", type, true, false);
    return message;
}

void conference::on_route()
{
    standin_called("conference::on_route");
}

void conference::on_dtmf(const str&)
{
    standin_called("conference::on_dtmf");
}

void conference::on_hangup()
{
    standin_called("conference::on_hangup");
}

void conference::on_eof()
{
    standin_called("conference::on_eof");
}

void mailbox::on_route(int)
{
    standin_called("mailbox::on_route");
}

void mailbox::on_dtmf(const str&)
{
    standin_called("mailbox::on_dtmf");
}

void mailbox::on_hangup()
{
    standin_called("mailbox::on_hangup");
}

void mailbox::on_timeout(const str&, const str&)
{
    standin_called("mailbox::on_timeout");
}

void mailbox::on_eof()
{
    standin_called("mailbox::on_eof");
}
