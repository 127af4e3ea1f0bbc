// calls/black_list_event.cpp -- BlackListAdr: an address that the core's
// access list has blocked after repeated failed authentications.
#include "calls/system_events.h"

#include "corebus/bus_fields.h"
#include "db/schema.h"
#include "net/access_list.h"
#include "net/ip_adr.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "settings/settings.h"
#include "standins/email.h"

namespace black_list_event {

const str hex_digits_and_marks = "0123456789abcdefABCDEF:.";
// The field names, made once: nearly every registration's 200 releases its
// address, and each text made from a literal takes a block and the
// allocator's lock.
const str field_state = "State";
const str field_adr = "Adr";
const str field_reason = "Reason";

// A dotted quad, or an IPv6 literal (with or without brackets) that reads as
// 16 bytes. Anything else would make string_to_ip invent an address.
bool is_ip_address_text(const str& adr)
{
    str text = adr;
    if (text.length() > 2 && text.at(0) == '[' && text.at(text.length() - 1) == ']')
        text = text.substr(1, text.length() - 2);
    if (is_ipv4_address(text))
        return true;
    int colons = 0;
    for (int i = 0; i < text.length(); i++) {
        if (!hex_digits_and_marks.contains((char)text.at(i)))
            return false;
        if (text.at(i) == ':')
            colons++;
    }
    return colons >= 2 && string_to_ip(text).length() == 16;
}

}  // namespace black_list_event

void soap_black_list_adr(const str& content)
{
    bus_fields f(content);
    // The one boolean of the bus read without regard to case; missing means true.
    if (f.has(black_list_event::field_state) && !f.get_bool(black_list_event::field_state))
        return;
    str adr = f.get(black_list_event::field_adr);
    str reason = f.get(black_list_event::field_reason);
    if (!black_list_event::is_ip_address_text(adr)) {
        if (log_enabled(3, 4))
            log_message(3, 4, str::format("BlackListAdr: %s is no IP address, nothing recorded", adr), str::null);
        return;
    }
    int attempts = get_setting(setting_blacklist_attempts).to_int();
    int seconds = get_setting(setting_blacklist_expires).to_int();
    int minutes = (seconds + 30) / 60;
    str text = str::format(
        "The IP address %s has been blacklisted for %d minutes because there were %d unsuccessful "
        "authentication attempts (%s).",
        adr, minutes, attempts, reason);
    send_system_event_email(setting_email_blacklist_ip, str::format("Address %s has been blacklisted", adr), text,
                            str());
    if (log_enabled(3, 5))
        log_message(3, 5, text, str::null);

    str ip = string_to_ip(adr);
    int prefix_length = ip.length() == 4 ? 32 : 128;
    str mask = str(prefix_length, 0);
    int row = accesslist.find_row_2("adr", adr, "mask", mask);
    if (row == 0) {
        row = accesslist.new_row(false);
        if (row == 0)
            return;
        accesslist.set(row, "adr", adr, false, false);
        accesslist.set(row, "mask", mask, false, false);
    }
    access_list_set(ip, prefix_length, 0);
    accesslist.set(row, "expires", walltime_now().to_text(), false, false);
    accesslist.set(row, "reason", reason, false, false);
    accesslist.set(row, "type", "false", true, false);
}
