// trunkcalls/cdr_time.cpp -- the 14-digit time of the call records.
#include "accounts/timezones.h"
#include "trunkcalls/trunkcalls.h"

// Converts the seconds to the zone's local time and joins its zero-padded parts, largest first,
// without separators: 5 March 2024, 07:08:09 becomes "20240305070809".
str cdr_time_text(unsigned seconds, const str& zone)
{
    int offset = 0, year = 0, weekday = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    get_local_time(seconds, zone, offset, year, weekday, month, day, hour, minute, second);
    str text(year, 4);
    text += str(month, 2);
    text += str(day, 2);
    text += str(hour, 2);
    text += str(minute, 2);
    text += str(second, 2);
    return text;
}
