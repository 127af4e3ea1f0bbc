// libFuzzer target: the conversions over a zone whose every field comes from
// the input (offsets, months, days, weeks and times of any size), at a time and
// a local date from the input. Results stay in range and nothing overflows.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "accounts/timezones.h"
#include "accounts/tz_parameters.h"
#include "fuzz/fuzz_check.h"

namespace {

// Takes the next four bytes in host byte order and moves data and size past them. A shorter rest
// fills only the first bytes of v and leaves the others zero, and once the input is used up every
// call gives 0, so short inputs still run the whole target.
int take(const uint8_t*& data, size_t& size)
{
    int32_t v = 0;
    size_t n = size < 4 ? size : 4;
    memcpy(&v, data, n);
    data += n;
    size -= n;
    return v;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The map outlives a run, so it is emptied first to make the result depend on this input
    // alone.
    timezone_map.clear();
    timezone_map["GMT"].index = timezone_gmt_index;
    timezone_entry& e = timezone_map["Z"];
    // The order of this list is the input layout: twelve fields in bytes 0 to 47, then t in 48 to
    // 51 and local in 52 to 75. Reordering it changes what a saved input means.
    for (int timezone_entry::*field :
         {&timezone_entry::gmt_offset, &timezone_entry::dst_offset, &timezone_entry::dst_start_month,
          &timezone_entry::dst_start_day, &timezone_entry::dst_start_day_of_week,
          &timezone_entry::dst_start_week_of_month, &timezone_entry::dst_start_time, &timezone_entry::dst_stop_month,
          &timezone_entry::dst_stop_day, &timezone_entry::dst_stop_day_of_week,
          &timezone_entry::dst_stop_week_of_month, &timezone_entry::dst_stop_time})
        e.*field = take(data, size);
    uint32_t t = (uint32_t)take(data, size);
    int offset, year, weekday, month, day, hour, minute, second;
    get_local_time(t, "Z", offset, year, weekday, month, day, hour, minute, second);
    fuzz_check(weekday >= 0 && weekday <= 6 && month >= 1 && month <= 12 && day >= 1 && day <= 31);
    fuzz_check(hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59);
    int local[6];
    for (int& v : local)
        v = take(data, size);
    // The cast comes before the remainder so that negative values land in range too: -1 becomes
    // 4294967295, which gives year 2095 and month 4.
    local_to_utc("Z", 2000 + (unsigned)local[0] % 100, 1 + (unsigned)local[1] % 12, 1 + (unsigned)local[2] % 31,
                 (unsigned)local[3] % 24, (unsigned)local[4] % 60, (unsigned)local[5] % 60);
    // The same six values again, unreduced and possibly negative. No result is compared here.
    local_to_utc("Z", local[0], local[1], local[2], local[3], local[4], local[5]);
    for (const char* key : {"gmt-string", "gmt-hourminute", "dst-orva", "dst-spa", "dst-start-time", "dst-stop-dayp",
                            "gmt-hour-wren", "gmt-hour 2147483647", "dst-start-hour", "dst-stop-time"})
        get_timezone_parameter("Z", key, "");
    return 0;
}
