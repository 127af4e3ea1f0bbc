// libFuzzer target: timezones.xml over arbitrary bytes. Whatever the file
// holds, every zone read converts to calendar fields in range, its day tables
// have one known character per day, and every parameter key answers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "accounts/date_texts.h"
#include "accounts/timezones.h"
#include "accounts/tz_parameters.h"
#include "fuzz/fuzz_check.h"

namespace {

// Runs one zone through the conversions at time t; the local year found first also selects the day
// table checked below.
void check_zone(const str& name, uint32_t t)
{
    int offset, year, weekday, month, day, hour, minute, second;
    get_local_time(t, name, offset, year, weekday, month, day, hour, minute, second);
    fuzz_check(weekday >= 0 && weekday <= 6 && month >= 1 && month <= 12 && day >= 1 && day <= 31);
    fuzz_check(hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59);
    // t is unsigned, so no remainder is negative. The day is not fitted to the month: t = 61 asks
    // for 31 February 2061, 13:00.
    local_to_utc(name, 2000 + (int)(t % 100), 1 + (int)(t % 12), 1 + (int)(t % 31), (int)(t % 24), 0, 0);
    // Held for the map lookup and until the last character of table has been read.
    timezone_mutex.lock();
    const str& table = get_dst_day_table(timezone_map[name], year);
    fuzz_check(table.length() == (timezone_is_leap_year(year) ? 366 : 365));
    for (int i = 0; i < table.length(); i++)
        fuzz_check(table.at(i) >= '0' && table.at(i) <= '3');
    timezone_mutex.unlock();
    for (const char* key : {"gmt-string", "gmt-hourminute", "dst-orva", "dst-spa", "dst-start-time",
                            "dst-stop-dayp", "gmt-hour-wren", "gmt-hour 99999999999", "enum a b=c"})
        get_timezone_parameter(name, key, "");
    format_local_date_time(t, name);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    read_timezones(str(data, (int)size));
    // The time is the first four bytes of the same text the loader read, most significant first:
    // "<?xm" gives 1010792557. Shorter input gives 0.
    uint32_t t = size >= 4 ? (uint32_t)data[0] << 24 | (uint32_t)data[1] << 16 | (uint32_t)data[2] << 8 | data[3] : 0;
    // The names are copied first, so no iteration over timezone_map is open while check_zone
    // subscripts it.
    std::vector<str> names;
    for (const auto& zone : timezone_map)
        names.push_back(zone.first);
    for (const str& name : names) {
        check_zone(name, t);
        // The mirrored time takes the same zone to the other end of the 32-bit range: t = 0 also
        // tests 4294967295.
        check_zone(name, 0xFFFFFFFFu - t);
    }
    // Built even when no zone was read; the text itself is not checked.
    str select;
    emit_timezone_select(select, {}, "timezone", "label", "");
    return 0;
}
