// standins/rooms.cpp -- recordings of extensions and scheduled conferences
// until rooms/ lands (see the header).
#include "standins/rooms.h"

#include "accounts/recording_files.h"
#include "db/schema.h"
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

void set_call_diversion(int, int, const str&)
{
    standin_called("set_call_diversion");
}
