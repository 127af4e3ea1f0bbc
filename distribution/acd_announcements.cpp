// distribution/acd_announcements.cpp -- what a waiting caller hears between
// the music: the "mute" timer lowers the music and picks the announcement
// (the callers ahead, the queue's next recording, or the hold prompt), the
// "prompt" timer plays it two seconds later, its end raises the music and
// arms "mute" again (see the header).
#include "db/schema.h"
#include "calls/command_builders.h"
#include "db/column_names.h"
#include "distribution/acd.h"
#include "ivr/announcements.h"
#include "runtime/time.h"

namespace {

// The music levels: lowered under an announcement, full otherwise.
constexpr int music_low = 8192, music_low_step = -4;
constexpr int music_full = 65536, music_full_step = 4;
constexpr int prompt_delay_ms = 2000;

const str hold_prompt = "$a/pb_hold_wait.wav";
const str one_ahead_prompt = "$a/pb_one_caller_ahead.wav";

}  // namespace

acd_gap_times acd_read_gap_time(const str& cell)
{
    acd_gap_times gaps;
    gaps.interval = cell.field(0, ' ').to_int();
    if (gaps.interval < 1)
        gaps.interval = 30;
    gaps.first = cell.field(1, ' ').to_int();
    if (gaps.first <= 0)
        gaps.first = gaps.interval / 2;
    if (gaps.first <= 0)
        gaps.first = 15;
    return gaps;
}

int acd::callers_ahead() const
{
    walltime mine;
    mine.from_text(cobjs.get(call, column::ss));
    int ahead = 0;
    for (int c : acd_queued_calls(queue)) {
        if (c == call)
            continue;
        walltime theirs;
        theirs.from_text(cobjs.get(c, column::ss));
        if (theirs < mine)
            ahead++;
    }
    return ahead;
}

bool acd::announcements_paused() const
{
    return state == acd_ringing_state && acds.get(queue_row, column::ringback) != "false";
}

void acd::arm_first_announcement()
{
    arm("mute", acd_read_gap_time(acds.get(queue_row, column::gap_time)).first * 1000);
}

void acd::announcement_ended()
{
    sns_set_moh_file(call_id, music_on_hold(), music_full, music_full_step);
    arm("mute", acd_read_gap_time(acds.get(queue_row, column::gap_time)).interval * 1000);
}

void acd::prepare_announcement()
{
    if (announcements_paused())
        return;
    int index = cursor.field(0, ' ').to_int();
    int announced = cursor.field(1, ' ').to_int();
    int count = 0;
    next_prompt = str();
    bool readpos = acds.get(queue_row, column::readpos) == "true";
    if (readpos) {
        count = callers_ahead();
        if (count != announced) {
            cursor = str::format("%d %d", index, count);
            if (count == 1)
                next_prompt = one_ahead_prompt;
            else if (count > 1)
                next_prompt = str::format("$a/pb_there_are.wav %s $a/pb_callers_ahead.wav", say_number(count));
        }
    }
    // The queue's own recordings in turn, starting after the one played last.
    for (int tries = 0; next_prompt.empty() && tries < 10; tries++) {
        index = index < 9 ? index + 1 : 1;
        str file = acds.get(queue_row, str::format("wavfile%d", index));
        if (file.empty())
            continue;
        next_prompt = file;
        cursor = str::format("%d %d", index, count);
    }
    if (readpos && next_prompt.empty())
        next_prompt = hold_prompt;
    if (next_prompt.empty())
        return;
    sns_set_moh_file(call_id, music_on_hold(), music_low, music_low_step);
    arm("prompt", prompt_delay_ms);
}

void acd::play_announcement()
{
    if (announcements_paused() || next_prompt.empty())
        return;
    play(next_prompt, false);
}
