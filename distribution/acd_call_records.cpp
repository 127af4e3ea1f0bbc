// distribution/acd_call_records.cpp -- a queue's records and live calls (see the header).
#include "distribution/acd_call_records.h"

#include <algorithm>
#include <climits>
#include <functional>

#include "accounts/timezones.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/time.h"

// The stored milliseconds are cut to whole seconds, so 1999 becomes 1. The offset, weekday and
// second are filled by get_local_time but dropped here.
acd_record_time acd_record_local_time(int cdri_row, const str& zone)
{
    walltime closed;
    closed.from_text(cdri.get(cdri_row, column::s));
    acd_record_time out;
    int offset = 0, weekday = 0, second = 0;
    get_local_time((uint32_t)(closed.ms / 1000), zone, offset, out.year, weekday, out.month, out.day, out.hour,
                   out.minute, second);
    return out;
}

std::vector<int> acd_queue_records_newest_first(int queue_account_id)
{
    // Newest first means highest row id first; the time in `s` is not compared, so the order rests
    // on later records having higher ids.
    std::vector<int> rows = cdri.select_rows(column::u, str(queue_account_id, 0), INT_MAX, 0, false);
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    return rows;
}

bool acd_record_answered(int cdri_row)
{
    return cdri.get(cdri_row, column::e).to_int() != 0;
}

std::vector<int> acd_queue_call_objects(int queue_account_id)
{
    std::vector<int> calls =
        cobjs.select_rows_2(column::type, "acd", column::iu, str(queue_account_id, 0), INT_MAX, 0, false);
    // Sorted because the index does not promise row id order, which the lists rely on.
    std::sort(calls.begin(), calls.end());
    return calls;
}
