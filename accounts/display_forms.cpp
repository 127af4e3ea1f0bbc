// accounts/display_forms.cpp -- time, duration and call-party texts (see the
// header).
#include "accounts/display_forms.h"

#include <cstdint>

#include "accounts/domains.h"
#include "accounts/number_forms.h"
#include "accounts/timezones.h"
#include "accounts/tz_parameters.h"
#include "sip/name_addr.h"

// Turns stored times, durations and SIP call parties into text for people to read or phones to
// dial. The time function splits the seconds into local calendar fields, then picks a layout by
// the zone's clock and the language. Functions that take a party parse it as a name-addr and test
// whether its URI is a telephone number and whether its host belongs to the domain; the answers
// decide between a bare number and a user@host form. Nothing is kept between calls.
static str two_digits(int value)
{
    return str::format("%02d", format_arg(value));
}

// The clock of a zone that counts 12 hours: "12:05A", " 9:05A", "12:05P", "1:05P".
static str twelve_hour_clock(int hour, const str& minute)
{
    if (hour == 0)
        return str::format("12:%sA", format_arg(minute));
    if (hour < 12)
        return str::format("%2d:%sA", format_arg(hour), format_arg(minute));
    if (hour == 12)
        return str::format("12:%sP", format_arg(minute));
    return str::format("%d:%sP", format_arg(hour - 12), format_arg(minute));
}

str format_web_date_time(const str& time, const str& zone, const str& language, bool with_year)
{
    // Only the part before the dot counts: "1700000000.250" is shown as 1700000000, without its
    // milliseconds.
    uint32_t t = time.field(0, '.').to_uint();
    int offset = 0, year = 0, weekday = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    get_local_time(t, zone, offset, year, weekday, month, day, hour, minute, second);
    str y(year, 0), mo = two_digits(month), d = two_digits(day), h = two_digits(hour), mi = two_digits(minute);
    // The zone's 12-hour setting is tested before the language, so "de" in such a zone still gets
    // month/day order and an A or P clock.
    if (get_timezone_parameter(zone, "ampm", str()) == "12") {
        str clock = twelve_hour_clock(hour, mi);
        if (with_year)
            return str::format("%s/%s/%s %s", format_arg(y), format_arg(mo), format_arg(d), format_arg(clock));
        return str::format("%s/%s %s", format_arg(mo), format_arg(d), format_arg(clock));
    }
    if (language == "de") {
        if (with_year)
            return str::format("%s.%s.%s %s:%s", format_arg(d), format_arg(mo), format_arg(y), format_arg(h),
                               format_arg(mi));
        return str::format("%s.%s %s:%s", format_arg(d), format_arg(mo), format_arg(h), format_arg(mi));
    }
    if (with_year)
        return str::format("%s/%s/%s %s:%s", format_arg(y), format_arg(mo), format_arg(d), format_arg(h),
                           format_arg(mi));
    return str::format("%s/%s %s:%s", format_arg(mo), format_arg(d), format_arg(h), format_arg(mi));
}

str format_duration_hms(const str& seconds)
{
    if (seconds.empty())
        return seconds;
    int value = seconds.to_int();
    // Hours do not wrap at a day: 90061 gives "25:01:01", while 3599 has no whole hour and gives
    // "59:59".
    if (value / 3600 > 0)
        return str::format("%d:%02d:%02d", format_arg(value / 3600), format_arg(value / 60 % 60),
                           format_arg(value % 60));
    return str::format("%02d:%02d", format_arg(value / 60 % 60), format_arg(value % 60));
}

static bool is_phone_uri(const sip_uri& uri)
{
    return uri.scheme().equals_nocase("tel") || uri.get_param("user").equals_nocase("phone");
}

// The host is one of the domain's names (an unknown host is no domain's, not
// the default domain's).
static bool is_host_of_domain(const sip_uri& uri, int domain_id)
{
    // find_domain_exact gives 0 for a name that no domain has, so without this test a domain id of
    // 0 would match every unknown host.
    if (domain_id == 0)
        return false;
    str host = uri.host();
    return host.equals_nocase(get_domain_name(domain_id)) || find_domain_exact(host) == domain_id;
}

str format_party_display(const str& party, int domain_id, const str& detail)
{
    if (party.empty())
        return party;
    name_addr parsed(party);
    const sip_uri& uri = parsed.uri();
    str display = parsed.display_name();
    str user = format_number_for_display(domain_id, uri.user());
    bool local = is_host_of_domain(uri, domain_id);
    if (display.empty()) {
        // detail is used in this branch alone; a party with a display name, or a foreign one
        // without a telephone number, is shown without it.
        if (local || is_phone_uri(uri)) {
            if (detail.empty())
                return user;
            return str::format("%s (%s)", format_arg(user), format_arg(detail));
        }
        return str::format("%s@%s", format_arg(user), format_arg(uri.host()));
    }
    str number = local ? user : str::format("%s@%s", format_arg(user), format_arg(uri.host()));
    // The comparison uses the formatted number, so a display name is dropped as a repeat only when
    // it has the same grouping and, for a foreign party, the same host.
    if (display == number)
        return display;
    return str::format("%s (%s)", format_arg(display), format_arg(number));
}

str format_party_address(const str& party, int domain_id)
{
    name_addr parsed(party);
    const sip_uri& uri = parsed.uri();
    if (is_phone_uri(uri) || is_host_of_domain(uri, domain_id))
        return to_dialable_number(domain_id, uri.user());
    return str::format("%s@%s", format_arg(uri.user()), format_arg(get_domain_name(domain_id)));
}

// The user part is returned as it stands in the URI, neither grouped for display nor made
// dialable. An empty result can also mean a local URI without a user part.
str local_number_of_uri(const str& party, int domain_id)
{
    name_addr parsed(party);
    const sip_uri& uri = parsed.uri();
    if (is_phone_uri(uri) || is_host_of_domain(uri, domain_id))
        return uri.user();
    return str();
}

str format_sip_uri(int domain_id, const str& user)
{
    return str::format("<sip:%s@%s>", format_arg(user), format_arg(get_domain_name(domain_id)));
}
