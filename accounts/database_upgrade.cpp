// accounts/database_upgrade.cpp -- old data forms brought up to date at start
// (see the header).
#include "accounts/database_upgrade.h"

#include <vector>

#include "accounts/account_fields.h"
#include "accounts/caller_identity.h"
#include "accounts/extension_fields.h"
#include "accounts/recording_files.h"
#include "accounts/space_words.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "db/select_all.h"
#include "runtime/files.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "settings/settings.h"

// Brings data written by older versions into its current form. A version text becomes one number
// for comparison, "2.0.4" giving 2 * 100 + 0 * 10 + 4 = 204, with the end of the text closing the
// last field as a dot would. Most steps recognise old data by its form, such as a "/" in a speed
// limit or a "*" password, and find nothing to do on a second run. The web password copy and
// upgrade_layout go by the version instead, which upgrade_layout raises once its work is done.
int database_layout_version(const str& text)
{
    int fields[3] = {0, 0, 0};
    int field = 0, from = 0;
    for (int i = 0; i <= text.length() && field < 3; i++) {
        if (i < text.length() && text.at(i) != '.')
            continue;
        str part = text.substr(from, i - from);
        fields[field++] = part.is_number() ? part.to_int() : 0;
        from = i + 1;
    }
    return fields[0] * 100 + fields[1] * 10 + fields[2];
}

// The text of s from the start of its word number n (0 first), runs of spaces
// separating words; empty when s has fewer words.
static str from_word(const str& s, int n)
{
    // Starts at -1 so that the first word found is number 0; the count rises only where a word
    // begins. The rest keeps its spacing: word 1 of "Ann  Lee Fox" gives "Lee Fox".
    int word = -1;
    for (int i = 0; i < s.length(); i++)
        if (s.at(i) != ' ' && (i == 0 || s.at(i - 1) == ' ') && ++word == n)
            return s.substr(i);
    return str();
}

void upgrade_acd_speed_limit(int acd_row)
{
    // For "10/30" slash stops at 2, second at 3 and end at 5, which leaves limit "10" and delay
    // "30". A run of slashes counts as one separator, and text after a further slash is dropped.
    str limit = acds.get(acd_row, column::speed_limit);
    int slash = 0;
    while (slash < limit.length() && limit.at(slash) != '/')
        slash++;
    int second = slash;
    while (second < limit.length() && limit.at(second) == '/')
        second++;
    int end = second;
    while (end < limit.length() && limit.at(end) != '/')
        end++;
    // No slash, or nothing behind it, means there is no delay to move, so the cell stays as it is.
    // This also makes a repeated run harmless to a limit already split.
    if (end == second)
        return;
    str delay = limit.substr(second, end - second);
    acds.set(acd_row, column::speed_limit, limit.left(slash), true, true);
    acds.set(acd_row, column::delay, delay, true, true);
}

// One greeting file of 1.x becomes greeting 1 of the list; the recorded name
// decides what `name_use` means now.
static void upgrade_personal_greeting(int account_id)
{
    if (log_enabled(0, 5))
        log_message(0, 5, str::format("Upgrade personal greeting for user %s", get_account_address(account_id)),
                    str::null);
    str old_file = str::format("recordings/personal%d.wav", account_id);
    str content = read_file(old_file, true);
    if (!content.empty()) {
        str new_file = personal_greeting_file(account_id, "1");
        // The old file goes only once its bytes are safe in the new one; a
        // failed write leaves everything for the next start to try again.
        if (!write_file(content, new_file))
            return;
        set_extension_field(account_id, column::personal_greetings, "1");
        set_extension_field(account_id, column::personal, new_file);
        remove_file(old_file, true);
    }
    // Either value replaces "personal", which ends the upgrade for this account. The early return
    // above leaves "personal" in place, and that is what brings the next start back here.
    set_extension_field(account_id, column::name_use, is_nonempty_file(recorded_name_file(account_id)) ? "true" : "false");
}

void upgrade_extension_cells(int account_id, bool old_layout)
{
    str dial_plan = get_extension_field(account_id, column::dial_plan);
    if (!dial_plan.empty()) {
        // The account's cell is written before the extension's is emptied, so a break between the
        // two leaves the plan in both places, not in neither.
        users.set(account_id, column::dial_plan, dial_plan, true, true);
        set_extension_field(account_id, "dial_plan", str());
    }
    set_extension_field(account_id, column::mac, get_extension_field(account_id, column::mac).to_upper());
    set_extension_field(account_id, column::cell_dis, get_extension_field(account_id, column::cell_dis));
    // Comes before the "*" tests on purpose. With an empty web password and a SIP password of "*",
    // the web password first becomes "*" and then gets a random one of its own; after them it
    // would copy the generated SIP password.
    if (old_layout && get_extension_field(account_id, column::web_pass).empty())
        set_extension_field(account_id, column::web_pass, get_extension_field(account_id, column::password));
    if (get_extension_field(account_id, column::web_pass) == "*")
        set_extension_field(account_id, column::web_pass, random_password());
    if (get_extension_field(account_id, column::password) == "*")
        set_extension_field(account_id, column::password, random_password());
    if (get_extension_field(account_id, column::mb_pin) == "*")
        set_extension_field(account_id, column::mb_pin, random_pin());
    str mwi = get_extension_field(account_id, column::mwi);
    // One old word is spread over three cells. The "true" and "false" written here match neither
    // old word, so later starts pass by.
    if (mwi == "em_att") {
        set_extension_field(account_id, column::mwi, "false");
        set_extension_field(account_id, column::email_vmail, "attach");
        set_extension_field(account_id, column::vmail_option, "delete");
    } else if (mwi == "mwi") {
        set_extension_field(account_id, column::mwi, "true");
    }
    if (get_extension_field(account_id, column::name_use) == "personal")
        upgrade_personal_greeting(account_id);
}

void upgrade_footer_year()
{
    str footer = get_setting(setting_app_footer);
    std::vector<str> words = space_words(footer);
    if (words.size() < 3)
        return;
    const str& year = words[2];
    const char* replacement = nullptr;
    if (year == "2007" || year == "2006")
        replacement = " 2010 ";
    else if (year == "2005-2006" || year == "2005-2007" || year == "2005-2008" || year == "2005-2009")
        replacement = " 2005-2010 ";
    if (!replacement)
        return;
    str upgraded = words[0];
    upgraded.append(' ').append(words[1]).append(replacement).append(from_word(footer, 3));
    set_setting(setting_app_footer, upgraded, true);
}

void apply_legacy_settings()
{
    bool applied = false;
    // The flag decides here, not the values, so empty start and end values are copied as well. The
    // mailbox value below has no flag and counts only when it is not empty.
    if (legacy_recording_seen) {
        for (int domain : domains.list_rows(all_rows, 0, false)) {
            domains.set(domain, column::record_start, legacy_record_start, true, true);
            domains.set(domain, column::record_end, legacy_record_end, true, true);
        }
        applied = true;
    }
    if (!legacy_mailbox_call.empty()) {
        for (int domain : domains.list_rows(all_rows, 0, false))
            domains.set(domain, column::mailbox_call, legacy_mailbox_call, true, true);
        applied = true;
    }
    if (!applied)
        return;
    // Saved only after every domain has its values; until then the settings file still holds the
    // old keys, and an interrupted start can copy them again.
    save_settings();
    legacy_recording_seen = false;
    legacy_record_start = str();
    legacy_record_end = str();
    legacy_mailbox_call = str();
}

void upgrade_layout(int version)
{
    // "1.9.9" gives 199, the highest 1.x number. An empty version text gives 0 and is treated as
    // 1.x too.
    if (version <= database_layout_last_1x) {
        if (extensions.row_count() > 0 && log_enabled(0, 0))
            log_message(0, 0, "Upgrading from 1.x to 2.0", str::null);
        for (int row : extensions.list_rows(all_rows, 0, false)) {
            // A first name already present means the display name is not to be split again, which
            // would cut off another word.
            if (!extensions.get(row, column::first_name).empty())
                continue;
            str display = extensions.get(row, column::display_name);
            std::vector<str> words = space_words(display);
            // "Anna Maria Berg" becomes first name "Anna" and display name "Maria Berg"; a single
            // word leaves the display name empty.
            extensions.set(row, column::first_name, words.empty() ? str() : words[0], false, false);
            extensions.set(row, column::display_name, from_word(display, 1), true, true);
        }
    }
    // This text has to read back as database_layout_current. If only the constant were raised,
    // every start would take the database for an old one.
    if (version < database_layout_current)
        set_setting(setting_version, "2.0.4", true);
}
