// standins/rooms.cpp -- scheduled conferences until rooms/ lands with them
// (see the header).
#include "standins/rooms.h"

#include "accounts/recording_files.h"
#include "db/column_names.h"
#include "db/schema.h"

void delete_scheduled_conference(int schedule_id)
{
    str pin = schedules.get(schedule_id, column::mpin);
    if (!pin.empty())
        remove_recording_file(str::format("recordings/conference%s.wav", pin));
    schedules.delete_row(schedule_id);
}
