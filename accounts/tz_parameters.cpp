// accounts/tz_parameters.cpp -- time-zone parameters by key.
#include "accounts/tz_parameters.h"

#include "accounts/timezones.h"
#include "net/host_network.h"
#include "net/ip_adr.h"
#include "settings/settings.h"
#include "runtime/web_text.h"

namespace {

// One side of the DST rule, copied from the entry.
struct dst_edge {
    // day decides how the rest is read: from 1 up it is a fixed day of the month, below that
    // day_of_week and week pick the day. time is in seconds after midnight.
    int month, day, day_of_week, week, time;
};

dst_edge start_edge(const timezone_entry& e)
{
    return {e.dst_start_month, e.dst_start_day, e.dst_start_day_of_week, e.dst_start_week_of_month, e.dst_start_time};
}

dst_edge stop_edge(const timezone_entry& e)
{
    return {e.dst_stop_month, e.dst_stop_day, e.dst_stop_day_of_week, e.dst_stop_week_of_month, e.dst_stop_time};
}

str number(int64_t value)
{
    return str((int)value, 0);
}

str two_digits(int64_t value)
{
    return str((int)value, 2);
}

// The keys "dst-start-*" and "dst-stop-*" after their prefix; out_known false
// for no such key.
str edge_parameter(const dst_edge& d, const str& name, bool& out_known)
{
    // Assumed known until no name matches, so each branch can return directly, even with an empty
    // value.
    out_known = true;
    if (name == "month")
        return number(d.month);
    // Empty under a weekday rule, whereas "day0" gives the stored number in both cases.
    if (name == "day")
        return d.day >= 1 ? number(d.day) : str();
    if (name == "day0")
        return number(d.day);
    // Maps 1 to 5 onto the first day of each seven-day block of the month: 1 gives 1, 2 gives 8, 5
    // gives 29. Other days give an empty value.
    if (name == "dayp")
        return d.day >= 1 && d.day <= 5 ? number(7 * d.day - 6) : str();
    if (name == "hour")
        return number(d.time / 3600);
    if (name == "secs")
        return number(d.time);
    // 9000 seconds are 2 hours, and 9000 / 60 = 150 minutes leave 30 after % 60.
    if (name == "time")
        return two_digits(d.time / 3600) + ":" + two_digits(d.time / 60 % 60);
    if (name == "wday")
        return number(d.day_of_week);
    // The loader stores 9 for "last", so a plain week 5 still answers "0" here.
    if (name == "last")
        return d.week >= 6 ? "1" : "0";
    if (name == "week")
        return number(d.week);
    out_known = false;
    return str();
}

// 1 = Monday .. 7 = Sunday from 1 = Sunday .. 7 = Saturday.
int monday_weekday(int w)
{
    // Sunday, 1, has to wrap to 7 instead of becoming 0; Monday, 2, becomes 1.
    return w < 2 ? w + 6 : w - 1;
}

str dst_orva(const timezone_entry& e)
{
    dst_edge a = start_edge(e), b = stop_edge(e);
    // The start edge alone chooses the form for both edges. With DST of 3600 from the last Sunday
    // of March at 2:00 to the last Sunday of October at 3:00 this gives "3600 3.5.7 2:0:0 10.5.7
    // 3:0:0"; the stored 9 is written as week 5.
    if (a.day < 1)
        return str::format("%d %d.%d.%d %d:%d:%d %d.%d.%d %d:%d:%d", e.dst_offset, a.month, a.week > 5 ? 5 : a.week,
                           monday_weekday(a.day_of_week), a.time / 3600, a.time / 60 % 60, a.time % 60, b.month,
                           b.week > 5 ? 5 : b.week, monday_weekday(b.day_of_week), b.time / 3600, b.time / 60 % 60,
                           b.time % 60);
    // With fixed dates the day comes before the month, unlike the weekday form, which starts with
    // the month.
    return str::format("%d %d.%d %d:%d:%d %d.%d %d:%d:%d", e.dst_offset, a.day, a.month, a.time / 3600,
                       a.time / 60 % 60, a.time % 60, b.day, b.month, b.time / 3600, b.time / 60 % 60, b.time % 60);
}

str dst_spa(const timezone_entry& e)
{
    dst_edge a = start_edge(e), b = stop_edge(e);
    // Here the last week is written as -1 and the saving in whole hours: the same rule gives
    // "start=3/-1/7/2:0;end=10/-1/7/3:0;save=1".
    if (a.day < 1)
        return str::format("start=%d/%d/%d/%d:%d;end=%d/%d/%d/%d:%d;save=%d", a.month, a.week > 5 ? -1 : a.week,
                           monday_weekday(a.day_of_week), a.time / 3600, a.time / 60 % 60, b.month,
                           b.week > 5 ? -1 : b.week, monday_weekday(b.day_of_week), b.time / 3600, b.time / 60 % 60,
                           e.dst_offset / 3600);
    // A weekday of 0 marks the second number as a day of the month instead of a week.
    return str::format("start=%d/%d/0/%d:%d;end=%d/%d/0/%d:%d;save=%d", a.month, a.day, a.time / 3600,
                       a.time / 60 % 60, b.month, b.day, b.time / 3600, b.time / 60 % 60, e.dst_offset / 3600);
}

str ntp_address(const str& phone)
{
    str port = get_setting(setting_ip_ntp_port);
    // A numeric port is also the condition for open_sntp_sockets to open our own server. Without
    // it the phone is sent to the configured host.
    if (!port.is_number())
        return get_setting(setting_ntp_host);
    str own = get_local_ip_for(string_to_ip(phone));
    // 123 is the standard NTP port, so the address alone is enough.
    if (port.to_int() == 123)
        return ip_to_string(own, false);
    return ip_to_string(own, true) + ":" + port;
}

// Offsets in hours (times 4, for the quarter hours) and their index; every
// other offset gives 15.
int wren_index(int gmt_offset)
{
    // Each pair is the offset in quarter hours and its index. The indexes don't follow the offsets
    // strictly (-16 has 9, -14 has 8), so the position in the table can't replace them.
    static const int quarters[][2] = {
        {-48, 0}, {-44, 1}, {-40, 2}, {-36, 3}, {-32, 4}, {-28, 5}, {-24, 6}, {-20, 7}, {-16, 9}, {-14, 8},
        {-12, 11}, {-10, 10}, {-8, 13}, {-6, 12}, {-4, 14}, {0, 15}, {4, 16}, {8, 17}, {12, 18}, {14, 19},
        {16, 20}, {18, 21}, {20, 22}, {22, 23}, {23, 24}, {24, 25}, {26, 26}, {28, 27}, {32, 28}, {36, 29},
        {38, 30}, {40, 31}, {44, 32}, {48, 33}, {52, 34},
    };
    // Without this test the division would round an odd offset onto a neighbour's index. 19800
    // passes, is 22 quarters and gives 23.
    if (gmt_offset % 900 != 0)
        return 15;
    for (const auto& q : quarters)
        if (q[0] == gmt_offset / 900)
            return q[1];
    return 15;
}

// "enum default zone=value ...", as the caller wrote it: the value of the
// first pair naming the zone (case ignored), else the default, form-decoded.
str enum_choice(const str& zone, const str& key)
{
    str value = key.field(1, ' ');
    // Field 0 is the word "enum" and field 1 the default, so the pairs start at 2.
    for (int i = 2;; i++) {
        str pair = key.field(i, ' ');
        if (pair.empty())
            break;
        int eq = pair.find("=");
        if (eq >= 0 && pair.left(eq).equals_nocase(zone)) {
            // The value stops at a further "=": "zone=a=b" gives "a".
            value = pair.substr(eq + 1).field(0, '=');
            break;
        }
    }
    // Decoding comes last, so an encoded space or "=" inside a value doesn't split it.
    return decode_query_to_lines(value);
}

// Keys compared with the whole key; out_known false when k is none of them.
str whole_key_parameter(const timezone_entry& e, const str& k, const str& extra, bool& out_known)
{
    out_known = true;
    // Division truncates toward zero, so both parts carry the sign: -12600 gives h = -3 and
    // minutes = -30.
    int64_t h = e.gmt_offset / 3600;
    int64_t minutes = (e.gmt_offset - h * 3600) / 60;
    if (k == "ntp-adr")
        return ntp_address(extra);
    if (k == "gmt-offset")
        return number(e.gmt_offset);
    if (k == "gmt-hourminute")
        return number(h) + ":" + two_digits(minutes);
    if (k == "gmt-string")
        return str(h < 0 ? "GMT-" : "GMT+") + two_digits(h < 0 ? -h : h) + ":" +
               two_digits(minutes < 0 ? -minutes : minutes);
    if (k == "dst-fixed")
        return e.dst_start_day >= 1 ? "1" : "0";
    if (k == "dst-offset")
        return number(e.dst_offset);
    if (k == "dst-orva")
        return e.dst_offset == 0 ? str() : dst_orva(e);
    if (k == "dst-spa")
        return e.dst_offset == 0 ? str() : dst_spa(e);
    // An unknown ending clears out_known, and the key then goes on to the later lookups.
    if (k.left(10) == "dst-start-")
        return edge_parameter(start_edge(e), k.substr(10), out_known);
    if (k.left(9) == "dst-stop-")
        return edge_parameter(stop_edge(e), k.substr(9), out_known);
    out_known = false;
    return str();
}

// Keys compared with the first word of the key; out_known false when none is.
str first_word_parameter(const timezone_entry& e, const str& zone, const str& key, const str& k, bool& out_known)
{
    out_known = true;
    str word = k.field(0, ' ');
    str second = k.field(1, ' ');
    if (word == "dst-enable")
        return e.dst_offset == 0 ? str("0") : second.empty() ? str("1") : second;
    // The number after the word is a base to add to: "gmt-hour 12" in a zone of 3600 gives 13.
    if (word == "gmt-hour")
        return number((int64_t)second.to_int() + e.gmt_offset / 3600);
    if (word == "gmt-hour-wren")
        return number(wren_index(e.gmt_offset));
    // Takes key instead of the lower-cased k, because the chosen value must keep its case.
    if (word == "enum")
        return enum_choice(zone, key);
    out_known = false;
    return str();
}

}

// Tries the whole key, then its first word, then the zone's extra elements, so an extra element
// can't override a built-in key. An unknown zone gives an empty value, with no fallback to "GMT".
str get_timezone_parameter(const str& zone, const str& key, const str& extra)
{
    timezone_mutex.lock();
    auto it = timezone_map.find(zone);
    if (it == timezone_map.end()) {
        timezone_mutex.unlock();
        return str();
    }
    // Working on a copy lets the mutex go before ntp_address reads settings and looks up the local
    // address, which keeps timezone_mutex the innermost lock.
    timezone_entry e = it->second;
    timezone_mutex.unlock();
    str k = key.to_lower();
    bool known;
    str value = whole_key_parameter(e, k, extra, known);
    if (!known)
        value = first_word_parameter(e, zone, key, k, known);
    if (known)
        return value;
    auto extra_element = e.extras.find(k);
    return extra_element == e.extras.end() ? str() : extra_element->second;
}
