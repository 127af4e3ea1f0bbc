// accounts/timezone_loader.cpp -- the zone map and its one load at start-up,
// and where a party's zone name is stored.
#include "accounts/timezones.h"

#include "accounts/account_fields.h"

#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "runtime/xml.h"
#include "settings/settings.h"
#include "builtin/web_pages.h"

// Fills the zone map from an XML text and answers which zone name applies to an account, a domain
// or the system. load_timezones fetches the text and read_timezones walks its zone elements. The
// children of each zone go through timezone_set_field, which turns known names into numbers and
// keeps the others as text. The name getters don't look into the map, so they may return a name
// that has no entry there.
mutex timezone_mutex;
std::map<str, timezone_entry> timezone_map;
str timezone_dict_name = "timezones.xml";
static bool timezones_loaded = false;

// Optional blanks, an optional sign, digits up to the first other character;
// no digit gives 0. Read in 64 bits and cut to int, so a long run of digits
// wraps instead of overflowing.
static int timezone_decimal(const str& text)
{
    int n = text.length();
    int i = 0;
    while (i < n && (text.at(i) == ' ' || text.at(i) == '\t'))
        i++;
    bool negative = false;
    if (i < n && (text.at(i) == '+' || text.at(i) == '-'))
        negative = text.at(i++) == '-';
    uint64_t value = 0;
    for (; i < n && text.at(i) >= '0' && text.at(i) <= '9'; i++)
        value = value * 10 + (uint64_t)(text.at(i) - '0');
    // For "-3600" value is 3600, the unsigned subtraction wraps, and its low 32 bits read as int
    // are -3600.
    return (int)(uint32_t)(negative ? 0 - value : value);
}

// "last" becomes 9, more than a month has of one weekday, so the countdown in timezone_rule_day
// never reaches 0 and the last match stands.
static int timezone_week(const str& text)
{
    return text.equals_nocase("last") ? timezone_last_week : timezone_decimal(text);
}

// "h:m" as seconds; a missing minute part counts 0.
static int timezone_clock(const str& text)
{
    int colon = text.find(":");
    // "2:30" gives 2 * 3600 + 30 * 60 = 9000, and "2" alone gives 7200. The products are formed in
    // 64 bits because the parts can be any int.
    int64_t hours = timezone_decimal(colon < 0 ? text : text.left(colon));
    int64_t minutes = colon < 0 ? 0 : timezone_decimal(text.substr(colon + 1));
    return (int)(uint32_t)(uint64_t)(hours * 3600 + minutes * 60);
}

// The table ties an element name to the member it fills and to the reader for its notation. A new
// numeric field needs a row here, otherwise it ends up in extras as text.
static void timezone_set_field(timezone_entry& e, const str& name, const str& value)
{
    struct number_field {
        const char* name;
        int timezone_entry::*field;
        int (*read)(const str&);
    };
    static const number_field fields[] = {
        {"gmt_offset", &timezone_entry::gmt_offset, timezone_decimal},
        {"dst_offset", &timezone_entry::dst_offset, timezone_decimal},
        {"dst_start_month", &timezone_entry::dst_start_month, timezone_decimal},
        {"dst_start_day", &timezone_entry::dst_start_day, timezone_decimal},
        {"dst_start_day_of_week", &timezone_entry::dst_start_day_of_week, timezone_decimal},
        {"dst_start_week_of_month", &timezone_entry::dst_start_week_of_month, timezone_week},
        {"dst_start_time", &timezone_entry::dst_start_time, timezone_clock},
        {"dst_stop_month", &timezone_entry::dst_stop_month, timezone_decimal},
        {"dst_stop_day", &timezone_entry::dst_stop_day, timezone_decimal},
        {"dst_stop_day_of_week", &timezone_entry::dst_stop_day_of_week, timezone_decimal},
        {"dst_stop_week_of_month", &timezone_entry::dst_stop_week_of_month, timezone_week},
        {"dst_stop_time", &timezone_entry::dst_stop_time, timezone_clock},
    };
    for (const number_field& f : fields) {
        if (name == f.name) {
            e.*(f.field) = f.read(value);
            return;
        }
    }
    // get_timezone_parameter falls back to these texts when a key is none of its own.
    e.extras[name] = value;
}

// Returns the zone's name.
static str timezone_read_zone(const xml_tag& zone, int index)
{
    str name = zone.attribute("name");
    // A name met again reuses its entry: the index and the fields given now overwrite, the others
    // stay. The file's own "GMT" takes over the prepared entry this way.
    timezone_entry& e = timezone_map[name];
    e.index = index;
    str rest = zone.content();
    while (!rest.empty()) {
        // The loop ends only because xml_next_element takes what it returns off the front of rest.
        xml_tag child(xml_next_element(rest), 0);
        if (!child.name().empty())
            timezone_set_field(e, child.name(), child.text());
    }
    return name;
}

void read_timezones(const str& text)
{
    // The defaults are set before parsing, so a text that is rejected below leaves a map with just
    // "GMT" at offset 0, which get_local_time falls back to.
    timezone_map.clear();
    timezone_map["GMT"].index = timezone_gmt_index;
    timezone_dict_name = "timezones.xml";
    // A truncated file is not read at all rather than read in part.
    xml_tag root(false);
    if (!xml_document_root(text, root) || root.name() != "timezones")
        return;
    str dict = root.attribute("dict");
    if (!dict.empty())
        timezone_dict_name = dict;
    int index = 0;
    str names;      // in the order of the file
    str rest = root.content();
    while (!rest.empty()) {
        xml_tag child(xml_next_element(rest), 0);
        if (child.name() != "zone")
            continue;
        names.append(' ');
        // Only zone elements raise the index, so the first zone gets 1 whatever else precedes it.
        names.append(timezone_read_zone(child, ++index));
    }
    if (index == 0 || !log_enabled(0, 7))
        return;
    // Each name brings its own leading space, which is why the format has none before %s.
    log_message(0, 7, str::format("Found time zones%s", names), str::null);
}

void load_timezones()
{
    // A second call must not clear the map, since by then other threads may be using its entries.
    if (timezones_loaded)
        return;
    read_timezones(web_pages::get_text("timezones.xml"));
    timezones_loaded = true;
}

str get_system_timezone()
{
    return get_setting(setting_timezone);
}

str get_domain_timezone(int domain_id)
{
    str tz = domains.get(domain_id, column::tz);
    return tz.empty() ? get_system_timezone() : tz;
}

// The first non-empty value wins: the account's cell, then its domain's, then the system setting.
str get_account_timezone(int account_id)
{
    str tz = get_extension_field(account_id, column::tz);
    return tz.empty() ? get_domain_timezone(get_account_domain(account_id)) : tz;
}
