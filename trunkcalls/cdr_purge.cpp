// trunkcalls/cdr_purge.cpp -- the age limit of the call record tables.
#include "accounts/validators.h"
#include "db/table.h"
#include "settings/settings.h"
#include "trunkcalls/trunkcalls.h"

// Deleted at most per call: the purge follows every new record, so a table
// that grew past the limit (a lowered setting, a clock set forward) shrinks
// over the next records instead of in one long walk.
static const int purge_batch = 25;

void purge_old_cdrs(int setting_id, const walltime& now, table& records, const str& time_column)
{
    int64_t keep_seconds = parse_duration_seconds(get_setting(setting_id));
    for (int n = 0; n < purge_batch; n++) {
        int row = records.first_row_id();
        if (row == 0)
            return;
        str time_text = records.get(row, time_column);
        if (!time_text.empty()) {
            walltime recorded;
            recorded.from_text(time_text);
            int64_t age_seconds = ((int64_t)now.ms - (int64_t)recorded.ms) / 1000;
            if (age_seconds <= keep_seconds)
                return;
        }
        records.delete_row(row);
    }
}
