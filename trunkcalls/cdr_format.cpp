// trunkcalls/cdr_format.cpp -- the administrator's layout of the TCP record
// line: "$" items, each with an optional width and a letter or a long name
// in parentheses.
#include "accounts/account_fields.h"
#include "accounts/caller_identity.h"
#include "accounts/domains.h"
#include "accounts/timezones.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "sip/name_addr.h"
#include "trunkcalls/cdr_delivery.h"
#include "trunkcalls/cdr_record.h"
#include "trunkcalls/trunkcalls.h"

namespace {

// Lays out the TCP record line from a format text. expand_cdr_format copies plain characters and,
// at each "$", reads an optional width and then a letter or a name in parentheses, which
// item_names maps to one of these values. item_value fetches the text for it from the record or
// the account, domain and trunk data, and pad_cdr_field brings it to the width. An unknown item
// becomes item_none with an empty value, so a given width is still filled with blanks. A new item
// needs an enumerator here, a row in item_names and a case in item_value.
enum cdr_item {
    item_none, item_dollar, item_primary_call_id, item_call_id, item_call_type, item_domain, item_lang,
    item_sip_from, item_sip_to, item_calling, item_called, item_ivr_user, item_trunk, item_dest_trunk,
    item_account, item_redirect_dest, item_start_time, item_talk_duration, item_ring_duration,
    item_hold_duration, item_wait_duration, item_cmc, item_record_location, item_start_date_time, item_date,
    item_time, item_extension, item_direction, item_remote_call_id, item_duration, item_extn_duration,
};

// One way to write an item in a format: the letter after "$", or the name inside "$(...)"; both
// lead to the same value.
struct item_name {
    char letter;        // 0: known by its long name only
    const char* name;
    cdr_item item;
};

// Case matters in the letters: "f" prints the whole From text, "F" only its user@host. Both
// lookups return the first match, so a letter or name used twice would hide the later row.
const item_name item_names[] = {
    {'$', "$", item_dollar},
    {0, "primary_call_id", item_primary_call_id},
    {'i', "call_id", item_call_id},
    {'v', "call_type", item_call_type},
    {'m', "domain", item_domain},
    {'l', "lang", item_lang},
    {'f', "sip_from", item_sip_from},
    {'t', "sip_to", item_sip_to},
    {'F', "calling", item_calling},
    {'T', "called", item_called},
    {'I', "ivr_user", item_ivr_user},
    {'x', "trunk", item_trunk},
    {'y', "dest_trunk", item_dest_trunk},
    {'R', "account", item_account},
    {'r', "redirect_dest", item_redirect_dest},
    {'S', "start_time", item_start_time},
    {'C', "talk_duration", item_talk_duration},
    {'A', "ring_duration", item_ring_duration},
    {'E', "hold_duration", item_hold_duration},
    {'W', "wait_duration", item_wait_duration},
    {'M', "cmc", item_cmc},
    {0, "record_location", item_record_location},
    {'w', "start_date_time", item_start_date_time},
    {'b', "date", item_date},
    {'B', "time", item_time},
    {'e', "extension", item_extension},
    {'o', "direction", item_direction},
    {'c', "remote_call_id", item_remote_call_id},
    {'d', "duration", item_duration},
    {'s', "extn_duration", item_extn_duration},
};

cdr_item item_by_letter(int letter)
{
    for (const item_name& n : item_names)
        if (n.letter != 0 && n.letter == letter)
            return n.item;
    return item_none;
}

cdr_item item_by_name(const str& name)
{
    for (const item_name& n : item_names)
        if (name == n.name)
            return n.item;
    return item_none;
}

// "user@host" of the URI in a From or To text; empty for an empty text.
str user_at_host(const str& party)
{
    if (party.empty())
        return str();
    // Parsing drops the display name and the brackets: "Desk" <sip:40@pbx> gives 40@pbx.
    name_addr address(party);
    return str::format("%s@%s", address.uri().user(), address.uri().host());
}

str uri_user(const str& party)
{
    return party.empty() ? str() : name_addr(party).uri().user();
}

str account_address_of(const str& account_text)
{
    return account_text.empty() ? str() : get_account_address(account_text.to_int());
}

// The date "YYYYMMDD" and the time "hhmmss" of the call's segment close in
// the system's zone.
void segment_date_time(const cdr_record& record, str& out_date, str& out_time)
{
    int offset = 0, year = 0, weekday = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Uses the system's zone, unlike the record files, which use the zone of the record's domain.
    get_local_time(cdr_seconds(record.ss), get_system_timezone(), offset, year, weekday, month, day, hour, minute,
                   second);
    // The second argument is the number of digits, so March gives "03"; the date keeps eight
    // characters and the time six.
    out_date = str(year, 4);
    out_date += str(month, 2);
    out_date += str(day, 2);
    out_time = str(hour, 2);
    out_time += str(minute, 2);
    out_time += str(second, 2);
}

str item_value(cdr_item item, const cdr_record& record)
{
    str date, time;
    switch (item) {
    case item_none: return str();
    case item_dollar: return "$";
    case item_primary_call_id: return record.primary_call_id;
    case item_call_id: return record.call_id;
    case item_call_type: return record.type;
    case item_domain: return get_domain_name(record.domain_id);
    case item_lang: return record.lang;
    case item_sip_from: return record.from;
    case item_sip_to: return record.to;
    case item_calling: return user_at_host(record.from);
    case item_called: return user_at_host(record.to);
    case item_ivr_user: return account_address_of(record.iu);
    // The record's trunk text decides whether a name is printed, but the name itself is looked up
    // by trunk_id.
    case item_trunk: return record.trunk.empty() ? str() : trunks.get(record.trunk_id, column::name);
    case item_dest_trunk: return str();
    case item_account: return account_address_of(record.cu);
    case item_redirect_dest: return record.remote;
    // The plain count of seconds; the date and time items below print the same moment as calendar
    // text.
    case item_start_time: return str(cdr_seconds(record.ss), 0);
    case item_talk_duration:
    case item_duration: return str(record.talk_seconds, 0);
    case item_ring_duration: return cdr_rounded_seconds(record.dr);
    case item_hold_duration: return cdr_rounded_seconds(record.dh);
    case item_wait_duration: return cdr_rounded_seconds(record.dw);
    case item_cmc: return record.cmc;
    case item_record_location: return record.rec;
    case item_start_date_time:
        segment_date_time(record, date, time);
        return date + time;
    case item_date: segment_date_time(record, date, time); return date;
    case item_time: segment_date_time(record, date, time); return time;
    case item_extension: return record.ext.empty() ? str() : get_account_name(record.ext.to_int());
    case item_direction: return record.direction_letter;
    // The user part of To; From is used only when To is empty, whatever the direction of the call.
    case item_remote_call_id: return record.to.empty() ? uri_user(record.from) : uri_user(record.to);
    case item_extn_duration:
        // Talk time less hold time: 120 and 45 give 75. Both are made int first, so a hold longer
        // than the talk gives a negative number and does not wrap.
        return str((int)record.talk_seconds - (int)cdr_rounded_seconds(record.dh).to_uint(), 0);
    }
    return str();
}

// Items whose value is printed as it is, whatever the width.
bool item_ignores_width(cdr_item item)
{
    // Dates and times have a fixed length already, and cutting them would lose the year or the
    // hour: "$4b" still prints all eight digits.
    return item == item_dollar || item == item_start_date_time || item == item_date || item == item_time;
}

}  // namespace

str pad_cdr_field(const str& value, int width)
{
    if (width <= 0 || value.length() == width)
        return value;
    // The end of the value is kept, not its start: "12345" in width 3 gives "345", while "7" gets
    // two blanks in front.
    if (value.length() > width)
        return value.right(width);
    return str(' ', width - value.length()) + value;
}

str expand_cdr_format(const str& format, const cdr_record& record)
{
    str out;
    int at = 0;
    int n = format.length();
    // Each round moves `at` past at least the "$" it found or leaves the loop, so a malformed
    // format cannot keep it running.
    while (at < n) {
        int dollar = at;
        while (dollar < n && format.at(dollar) != '$')
            dollar++;
        out += format.substr(at, dollar - at);
        if (dollar >= n)
            break;
        at = dollar + 1;
        int width = 0;
        // The limit stops the width before it can overflow an int: it is tested before each digit,
        // so 999999 is the largest result.
        while (at < n && format.at(at) >= '0' && format.at(at) <= '9' && width < 100000)
            width = width * 10 + (format.at(at++) - '0');
        // Digits beyond the limit are skipped, or the next one would be taken for the item's
        // letter. In "$1234567i" the width is 123456, the 7 is dropped and "i" is the item.
        while (at < n && format.at(at) >= '0' && format.at(at) <= '9')
            at++;
        // A format that ends right after "$" or its width prints nothing for that item.
        if (at >= n)
            break;
        cdr_item item = item_none;
        if (format.at(at) == '(') {
            int close = at + 1;
            while (close < n && format.at(close) != ')')
                close++;
            // "$5(cmc" therefore prints the plain text "cmc", and the width 5 is lost.
            if (close >= n) {
                // No closing parenthesis: nothing is printed, and the rest
                // goes on after the "(".
                at++;
                continue;
            }
            // The name lies between the parentheses, both left out: with "(" at 1 and ")" at 5,
            // three characters are taken.
            item = item_by_name(format.substr(at + 1, close - at - 1));
            at = close + 1;
        } else {
            item = item_by_letter(format.at(at));
            at++;
        }
        // A line break in a value would split the record for the receiver. It is removed before
        // padding, so the width is measured on the text that is printed.
        str value = cdr_single_line(item_value(item, record));
        out += item_ignores_width(item) ? value : pad_cdr_field(value, width);
    }
    return out;
}
