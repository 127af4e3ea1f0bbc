// standins/rooms.cpp -- scheduled conferences and the conference script until
// rooms/ lands with them (see the header).
#include "standins/rooms.h"

#include "accounts/recording_files.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "standins/standin_log.h"

void delete_scheduled_conference(int schedule_id)
{
    str pin = schedules.get(schedule_id, column::mpin);
    if (!pin.empty())
        remove_recording_file(str::format("recordings/conference%s.wav", pin));
    schedules.delete_row(schedule_id);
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
