// accounts/timezones.h -- time zones and local time: the zone map read once at
// start-up from "timezones.xml", the per-year day tables of each zone's
// daylight-saving rule, and the conversions between UTC and local time.
// Owns:    timezone_map (zone name -> entry, with the day tables built so far),
//          timezone_dict_name, the loaded flag.
// Lock:    timezone_mutex guards the map, its entries and their day tables.
//          Both halves take it (the application under ctrl_run_mutex, the core
//          under srv_run_mutex); nothing below takes a big lock while holding
//          it, so it is always the innermost lock. The loader runs before the
//          threads start and takes no lock.
// Runs on: main at start-up (load_timezones); any thread afterwards.
//
// Times are seconds since 1970 in UTC as unsigned 32-bit values. A zone has one
// rule: times before its last rule change convert by today's rule. All
// arithmetic runs in 64 bits, so no field the file gives can overflow it.
#pragma once

#include <cstdint>
#include <map>

#include "runtime/mutex.h"
#include "runtime/str.h"

// The index of the entry "GMT" made by the loader before it reads the file;
// the file's own "GMT" entry replaces it.
const int timezone_gmt_index = 999999;
// dst_*_week_of_month of the "last" weekday of the month.
const int timezone_last_week = 9;

struct timezone_entry {
    int index = 0;                      // position in the file, from 1; orders the web select
    int gmt_offset = 0;                 // seconds added to UTC for local standard time
    int dst_offset = 0;                 // seconds added during DST; 0: no DST
    int dst_start_month = 0;            // 1..12
    int dst_start_day = 0;              // >= 1: that day of the month; else the weekday rule
    int dst_start_day_of_week = 0;      // 1 = Sunday .. 7 = Saturday
    int dst_start_week_of_month = 0;    // 1..5, timezone_last_week for "last"
    int dst_start_time = 0;             // seconds after midnight, local standard time
    int dst_stop_month = 0;
    int dst_stop_day = 0;
    int dst_stop_day_of_week = 0;
    int dst_stop_week_of_month = 0;
    int dst_stop_time = 0;              // seconds after midnight, local daylight time
    std::map<int, str> day_tables;      // year -> one character per day ('0'..'3')
    std::map<str, str> extras;          // every other child element, by element name
};

extern mutex timezone_mutex;
extern std::map<str, timezone_entry> timezone_map;
extern str timezone_dict_name;          // "timezones.xml" unless the root's "dict" names another

// Once per process, before the threads start: reads "timezones.xml" through
// web_pages::get_text (a stored page, html/, else the built-in file).
void load_timezones();
// The loader's work on a given text: the map is emptied and refilled ("GMT"
// first, then the file's zones) and the "Found time zones" line logged. Used by
// load_timezones and by tests; no lock taken.
void read_timezones(const str& text);

// Setting 191; the domain's `tz` cell when not empty, else the system's. The
// caller of get_domain_timezone holds ctrl_run_mutex (it reads `domains`).
str get_system_timezone();
str get_domain_timezone(int domain_id);
// The `tz` cell of the account's extension row when not empty, else its
// domain's zone (callers pass extension accounts).
str get_account_timezone(int account_id);

// The day table of the entry for year, built on first use and kept; the caller
// holds timezone_mutex. "0" standard time, "1" DST, "2" DST starts that day,
// "3" DST ends that day.
const str& get_dst_day_table(timezone_entry& entry, int year);

// Local time of t in the zone (unknown or empty names convert as "GMT"; without
// "GMT" the outputs but the offset stay as they were). weekday 0 = Sunday.
void get_local_time(uint32_t t, const str& zone, int& out_offset, int& out_year, int& out_weekday,
                    int& out_month, int& out_day, int& out_hour, int& out_minute, int& out_second);
// UTC of a local time in the zone: a time the DST start skips counts as
// daylight time, one the DST end repeats as standard time. 0 outside
// 2000..2099 or for a field out of range; an unknown zone converts as UTC.
uint32_t local_to_utc(const str& zone, int year, int month, int day, int hour, int minute, int second);
// The local date of t and the start of that local day in milliseconds since 1970.
uint64_t get_local_day_start(uint32_t t, const str& zone, int& out_year, int& out_month, int& out_day);

// A leap year of the Gregorian calendar.
bool timezone_is_leap_year(int64_t year);
