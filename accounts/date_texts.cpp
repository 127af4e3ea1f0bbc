// accounts/date_texts.cpp -- date and time texts in fixed forms.
#include "accounts/date_texts.h"

#include "accounts/timezones.h"

// Prints times as texts with fixed English names, independent of any locale. Each format function
// fills a date_fields through get_local_time and formats it, with an empty zone for the GMT forms.
// Month names count from 1, and any number outside 1 to 11 gives "Dec", so no input reads past the
// table.
const char* month_name(int month)
{
    static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov"};
    return month >= 1 && month <= 11 ? names[month - 1] : "Dec";
}

const char* weekday_name(int weekday)
{
    // Counts from 1 for Sunday: 2 gives names[0], "Mon", and 7 gives "Sat". The weekday field
    // counts from 0, hence the + 1 in the callers.
    static const char* const names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    return weekday >= 2 && weekday <= 7 ? names[weekday - 2] : "Sun";
}

namespace {

// Calendar fields of one time; zeros when there is no zone to convert in.
struct date_fields {
    // The zeros keep the output defined without a conversion: month 0 prints as "Dec" and weekday
    // 0 as "Sun".
    int offset = 0, year = 0, weekday = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;

    date_fields(uint32_t t, const str& zone)
    {
        get_local_time(t, zone, offset, year, weekday, month, day, hour, minute, second);
    }
};

}

str format_email_date(uint32_t t)
{
    date_fields f(t, str());
    return str::format("%s, %02d %s %04d %02d:%02d:%02d -0000", weekday_name(f.weekday + 1), f.day,
                       month_name(f.month), f.year, f.hour, f.minute, f.second);
}

str format_gmt_date(uint32_t t)
{
    date_fields f(t, str());
    return str::format("%s, %d %d %02d:%02d:%02d GMT", month_name(f.month), f.day, f.year, f.hour, f.minute,
                       f.second);
}

str format_rfc1123_date(uint32_t t)
{
    date_fields f(t, str());
    return str::format("%s, %d %s %d %02d:%02d:%02d GMT", weekday_name(f.weekday + 1), f.day,
                       month_name(f.month), f.year, f.hour, f.minute, f.second);
}

str format_local_time_parts(uint32_t t, const str& zone, int& out_offset)
{
    date_fields f(t, zone);
    // The offset is handed back separately and is not part of the text, whose last number is the
    // weekday, 1 for Sunday.
    out_offset = f.offset;
    return str::format("%d %02d %02d %02d:%02d:%02d %d", f.year, f.month, f.day, f.hour, f.minute, f.second,
                       f.weekday + 1);
}

str format_local_date_time(uint32_t t, const str& zone)
{
    int offset;
    return format_local_time_parts(t, zone, offset);
}
