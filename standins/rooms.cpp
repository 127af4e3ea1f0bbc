// standins/rooms.cpp -- recordings of extensions and scheduled conferences
// until rooms/ lands (see the header).
#include "standins/rooms.h"

#include <algorithm>
#include <vector>

#include "accounts/recording_files.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/files.h"
#include "runtime/log.h"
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
    str pin = schedules.get(schedule_id, column::mpin);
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
    messages.set(message, column::user, str(account_id, 0), false, false);
    messages.set(message, column::from, cobjs.get(call_object, column::from), false, false);
    messages.set(message, column::to, cobjs.get(call_object, column::to), false, false);
    messages.set(message, column::start, now.to_text(), false, false);
    messages.set(message, column::filename, str::format("recordings/msg%d.wav", message), false, false);
    messages.set(message, column::new_, "true", false, false);
    messages.set(message, column::type, type, true, false);
    return message;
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

void set_call_diversion(int call_object, int account_id, const str& reason)
{
    append_file(str::format("diversion\t%d\t%d\t%s\n", call_object, account_id, reason), "rooms-standin.txt");
}

// Whole seconds since the row's `start`; a start in the future is age 0.
static uint64_t message_age(int message)
{
    walltime start;
    start.from_text(messages.get(message, column::start));
    walltime now = walltime_now();
    return now < start ? 0 : walltime::seconds_since(now, start);
}

void count_user_messages(int account_id, user_message_counts& out_counts)
{
    standin_called("count_user_messages");
    std::vector<int> rows = messages.select_rows(column::user, str(account_id, 0), 0x7fffffff, 0, false);
    std::sort(rows.begin(), rows.end());
    for (int message : rows) {
        str type = messages.get(message, column::type);
        if (type == "rec" || type == "msg")
            continue;
        str file = messages.get(message, column::filename);
        if (!is_nonempty_file(file)) {
            uint64_t age = message_age(message);
            if (age > 60) {
                if (log_enabled(3, 5))
                    log_message(3, 5,
                                str::format("Message file %s was removed (age=%d), removing associated message",
                                            file, (int)age),
                                str::null);
                messages.delete_row(message);
                continue;
            }
        }
        bool is_old = messages.get(message, column::new_) == "false";
        str mark = messages.get(message, column::urgent);
        (is_old ? out_counts.old_count : out_counts.new_count)++;
        if (mark == "urgent")
            (is_old ? out_counts.old_urgent : out_counts.new_urgent)++;
        else if (mark == "private")
            (is_old ? out_counts.old_private : out_counts.new_private)++;
        if (!out_counts.list.empty())
            out_counts.list += " ";
        out_counts.list += str(message, 0);
    }
}
