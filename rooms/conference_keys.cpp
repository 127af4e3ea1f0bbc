// rooms/conference_keys.cpp -- the keys typed in the room (the six conf_*
// settings) and the participants mail (see rooms/conference.h).
#include "accounts/account_fields.h"
#include "accounts/email_page_hooks.h"
#include "accounts/languages.h"
#include "accounts/timezones.h"
#include "calls/call_segments.h"
#include "calls/command_builders.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "rooms/conference.h"
#include "rooms/conference_log.h"
#include "runtime/time.h"
#include "runtime/xml.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/name_addr.h"

namespace {

// The room keys in the order they are matched.
enum class room_action { terminate, list, mute, unmute, muteall, unmuteall, none };

// One row ties a setting, whose value is the key sequence, to its action and to who may use it.
struct room_key_setting {
    int setting;
    room_action action;
    bool chair_only;
};

// The order decides between equal sequences, as the first usable row wins. If list and mute were
// both set to "*5", the chair would get the list, while a participant would pass over that row and
// mute himself.
const room_key_setting room_key_settings[] = {
    {setting_conf_terminate, room_action::terminate, true}, {setting_conf_list, room_action::list, true},
    {setting_conf_mute, room_action::mute, false},           {setting_conf_unmute, room_action::unmute, false},
    {setting_conf_muteall, room_action::muteall, true},      {setting_conf_unmuteall, room_action::unmuteall, true},
};

// "2026/12/16 01:02:03" of a walltime text in the zone.
str local_entry_time(const str& entered, const str& zone)
{
    // The stored text counts milliseconds, while get_local_time wants seconds.
    walltime at;
    at.from_text(entered);
    int offset = 0, year = 0, weekday = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    get_local_time((uint32_t)(at.ms / 1000), zone, offset, year, weekday, month, day, hour, minute, second);
    return str::format("%04d/%02d/%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
}

}  // namespace

void conference::room_key(const str& key_text)
{
    char first = key_text.empty() ? 0 : key_text.at(0);
    // A star starts the sequence afresh, whatever was typed before. Digits are appended, and other
    // keys leave the sequence as it is.
    if (first == '*') {
        values[1] = "*";
        return;
    }
    if (first < '0' || first > '9')
        return;
    // `values` counts from 0, so this is column `i2`. It is not cleared after a match: with "*6"
    // and "*66" both set, typing "*66" runs the first action at the first 6 and the second at the
    // next.
    values[1] += key_text;
    const str& sequence = values[1];
    bool chair = role() == "chair";
    room_action action = room_action::none;
    str pressed;
    for (const room_key_setting& k : room_key_settings) {
        str setting = get_setting(k.setting);
        // An empty setting switches its key off. The comparison is with the whole sequence, not
        // with its beginning.
        if (setting.empty() || setting != sequence || (k.chair_only && !chair))
            continue;
        action = k.action;
        pressed = setting;
        break;
    }
    switch (action) {
    case room_action::terminate:
        conference_log(4, "Conference cleared up by pressing %s", pressed);
        // The caller who pressed the key stays in the room; the list returned holds the members
        // that were ended.
        for (int member : hang_up_others())
            conference_log(8, "Conference call %d cleared up by pressing %s", member, pressed);
        break;
    case room_action::list: {
        // A leg without an extension has no one to mail to, so the mail is left out.
        int extension = legs.get(leg_row, column::ext).to_int();
        if (extension != 0)
            email_participants(extension);
        conference_log(8, "Conference: %s is pressed, sending the participnats list", sequence);
        break;
    }
    case room_action::mute:
        // Mute and unmute act on the caller's own leg, the two "all" actions below on the instance
        // key and so on the room.
        sns_call_mute(leg_name, true);
        conference_log(8, "Conference: %s is pressed, mute the leg %s", sequence, leg_name);
        break;
    case room_action::unmute:
        sns_call_mute(leg_name, false);
        conference_log(8, "Conference: %s is pressed, unmute the leg %s", sequence, leg_name);
        break;
    case room_action::muteall:
        sns_conf_mute(key(), true);
        conference_log(8, "Conference: %s is pressed, mute the conf %s users", sequence, key_for_log());
        break;
    case room_action::unmuteall:
        sns_conf_mute(key(), false);
        conference_log(8,
                       "Conference: %s is pressed, unmute the conf %s users", sequence, key_for_log());
        break;
    // No match yet: the digits stay in the column, and the next one may complete a sequence.
    case room_action::none: break;
    }
}

void conference::email_participants(int extension)
{
    // Checked first, so that no table is built for an extension without an address.
    if (get_extension_field(extension, column::email_address).empty())
        return;
    // The entry times are shown in the zone of the extension that receives the mail, not in that
    // of each member.
    str zone = get_account_timezone(extension);
    str rows;
    // One table row for each call in this instance, with the user part of its From address.
    for (int member : members()) {
        name_addr from(cobjs.get(member, column::from));
        str user = from.uri().user();
        str entered = local_entry_time(cobjs.get(member, column::i5), zone);
        // Callers choose their user parts: both cells escaped for HTML.
        rows += str::format("<tr><td>%s</td><td>%s</td>\r\n", xml_escape(entered), xml_escape(user));
    }
    std::map<str, str> vars;
    vars["conference"] = get_account_name(account.to_int());
    vars["participants"] = rows;
    vars["user"] = str(extension, 0);
    vars["lang"] = get_account_web_language(extension);
    email_page_to_user(extension, "email_confstat.htm", vars);
}
