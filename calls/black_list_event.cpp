// calls/black_list_event.cpp -- BlackListAdr: an address that the core's
// access list has blocked after repeated failed authentications.
#include "calls/system_events.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "accounts/email_notice_hooks.h"
#include "corebus/bus_fields.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "net/access_list.h"
#include "net/ip_adr.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "runtime/timeout.h"
#include "settings/settings.h"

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

// Addresses listed since the last mail, in order, and when that mail went
// (walltime milliseconds; 0: none yet). A burst of listings from many
// addresses gives one mail a minute that names them all.
std::vector<str> unmailed;
uint64_t last_mail_ms = 0;
timeout mail_timer;

// The text of one listing: the mail of a lone address, and the log line of each.
str listing_text(const str& adr, const str& reason)
{
    int attempts = get_setting(setting_blacklist_attempts).to_int();
    int seconds = get_setting(setting_blacklist_expires).to_int();
    return str::format("The IP address %s has been blacklisted for %d minutes because there were %d unsuccessful "
                       "authentication attempts (%s).",
                       adr, (seconds + 30) / 60, attempts, reason);
}

str joined(const std::vector<str>& addresses)
{
    str out;
    for (const str& a : addresses)
        out += out.empty() ? a : str(", ") + a;
    return out;
}

// Also the timer's callback, on the HTTP worker under the application lock.
void send_mail(const str& reason)
{
    if (unmailed.empty())
        return;
    str subject, text;
    if (unmailed.size() == 1) {
        subject = str::format("Address %s has been blacklisted", unmailed[0]);
        text = listing_text(unmailed[0], reason);
    } else {
        int attempts = get_setting(setting_blacklist_attempts).to_int();
        int seconds = get_setting(setting_blacklist_expires).to_int();
        subject = str::format("%d addresses have been blacklisted", (int)unmailed.size());
        text = str::format("The IP addresses %s have been blacklisted for %d minutes because there were %d "
                           "unsuccessful authentication attempts (%s) from each.",
                           joined(unmailed), (seconds + 30) / 60, attempts, reason);
    }
    unmailed.clear();
    last_mail_ms = walltime_now().ms;
    notify_system_event(setting_email_blacklist_ip, subject, text, str());
}

// A mail at once when the last one is a minute old, else the address waits
// for the mail the timer sends at the end of that minute; an address waiting
// already is named once.
void mail_listing(const str& adr, const str& reason)
{
    if (std::find(unmailed.begin(), unmailed.end(), adr) == unmailed.end())
        unmailed.push_back(adr);
    if (mail_timer.queue)
        return;
    uint64_t now = walltime_now().ms;
    if (last_mail_ms == 0 || now < last_mail_ms || now - last_mail_ms >= (uint64_t)black_list_mail_interval_ms) {
        send_mail(reason);
        return;
    }
    mail_timer.set(&http_thread_queue, rtimestamp::from_ms((int64_t)(last_mail_ms + black_list_mail_interval_ms - now)),
                   callback(&send_mail, reason));
}

// Makes room for a new automatic row: the automatic rows (those with an
// expiry) beyond the limit go, oldest expiry first, from the table and the
// access list.
void make_room_for_automatic_row()
{
    if (accesslist.row_count() < black_list_automatic_row_limit)
        return;
    std::vector<std::pair<uint64_t, int>> automatic;
    for (int row : accesslist.list_rows(INT_MAX, 0, false)) {
        str expires = accesslist.get(row, column::expires);
        if (expires.empty())
            continue;
        walltime w;
        w.from_text(expires);
        automatic.push_back(std::make_pair(w.ms, row));
    }
    if ((int)automatic.size() < black_list_automatic_row_limit)
        return;
    std::sort(automatic.begin(), automatic.end());
    for (size_t i = 0; i + black_list_automatic_row_limit <= automatic.size(); i++) {
        int row = automatic[i].second;
        str mask = accesslist.get(row, column::mask);
        access_list_remove(string_to_ip(accesslist.get(row, column::adr)), mask.to_int());
        accesslist.delete_row(row);
    }
}

}  // namespace black_list_event

int black_list_unmailed_count()
{
    return (int)black_list_event::unmailed.size();
}

void black_list_mail_reset()
{
    black_list_event::mail_timer.cancel();
    black_list_event::unmailed.clear();
    black_list_event::last_mail_ms = 0;
}

void soap_black_list_adr(const str& content)
{
    expect_ctrl_run_mutex();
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
    if (log_enabled(3, 5))
        log_message(3, 5, black_list_event::listing_text(adr, reason), str::null);
    black_list_event::mail_listing(adr, reason);

    str ip = string_to_ip(adr);
    int prefix_length = ip.length() == 4 ? 32 : 128;
    str mask = str(prefix_length, 0);
    int row = accesslist.find_row_2(column::adr, adr, column::mask, mask);
    if (row == 0) {
        black_list_event::make_room_for_automatic_row();
        row = accesslist.new_row(false);
        if (row == 0)
            return;
        accesslist.set(row, column::adr, adr, false, false);
        accesslist.set(row, column::mask, mask, false, false);
    }
    access_list_set(ip, prefix_length, 0);
    accesslist.set(row, column::expires, walltime_now().to_text(), false, false);
    accesslist.set(row, column::reason, reason, false, false);
    accesslist.set(row, column::type, "false", true, false);
}
