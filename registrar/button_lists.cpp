// registrar/button_lists.cpp -- printing and sending the keys of button
// profiles (see the header).
#include "registrar/button_lists.h"

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

#include "accounts/button_profile_rows.h"
#include "accounts/console_posting_hooks.h"
#include "accounts/instant_message_hooks.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/button_kinds.h"
#include "registrar/button_state.h"
#include "registrar/registration_lookups.h"
#include "runtime/protocol_words.h"

namespace {

// Turns key rows into the text entries that phones receive and sends them as messages.
// format_button_lines is the centre: it fills a fresh button_state through apply_kind_rule, lets
// the key's own label override where the rule allows, and prints the fields in a fixed order. A
// registration gets the whole profile in one body, while a push sends a single key's entry. States
// are recomputed from the tables at each print, so a caller has to write its table change before
// it pushes.
const str kind_none = "none";
const str kind_shared = "shared";
const str kind_extension = "extension";
const str kind_long = "long";
const str kind_flag = "flag";
const str kind_park = "park";
const str kind_record = "record";
const str kind_dnd = "dnd";
const str kind_login = "login";
const str kind_intercom = "intercom";
const str kind_speed = "speed";
const str kind_redirect = "redirect";
const str kind_blf = "blf";
const str kind_queue = "queue";
const str kind_mwi = "mwi";
const str kind_cell = "cell";
const str kind_private = "private";

const str subject_buttons = "buttons";
const str word_true = "true";
const str type_extensions = "extensions";

std::vector<int> ascending(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<int> profile_keys(int profile)
{
    // Sorting fixes the order in which keys appear in a list, whatever order the table returns the
    // rows in.
    return ascending(buttons.select_rows(column::profile, str(profile, 0), INT_MAX, 0, false));
}

// Runs the kind's rule; true when the key's label column replaces the label.
bool apply_kind_rule(int button_row, int owner, const str& kind, button_state& state)
{
    // The user column names the watched account; the login rule takes it as the queue and needs
    // the owner as well.
    int watched = buttons.get(button_row, column::user).to_int();
    if (kind == kind_shared) {
        shared_line_button_state(button_row, state);
    } else if (kind == kind_extension || kind == kind_long) {
        account_button_state(watched, state, kind == kind_long);
    } else if (kind == kind_flag) {
        flag_button_state(watched, state);
    } else if (kind == kind_park) {
        park_button_state(watched, state);
    } else if (kind == kind_record) {
        // The state keeps nothing but its number, and false also holds back the label column, so
        // only the k line is printed.
        return false;
    } else if (kind == kind_dnd) {
        dnd_button_state(owner, state);
    } else if (kind == kind_redirect) {
        redirect_button_state(owner, buttons.get(button_row, column::parameter), state);
    } else if (kind == kind_cell) {
        cell_button_state(owner, state);
    } else if (kind == kind_mwi) {
        mwi_button_state(watched, state);
    } else if (kind == kind_login) {
        login_button_state(owner, watched, state);
    } else if (kind == kind_intercom) {
        intercom_button_state(button_row, owner, state);
        // The rule has already chosen between label and parameter. Returning true would also put a
        // label on a key that the rule left empty for want of a code or parameter.
        return false;
    } else if (kind == kind_speed) {
        speed_button_state(button_row, state);
        return false;
    } else if (kind == kind_blf) {
        blf_button_state(button_row, state);
        return false;
    } else if (kind == kind_queue) {
        account_button_state(watched, state, false);
        // False keeps the label that account_button_state produced, even when the key has one of
        // its own.
        return false;
    } else {
        return false;   // "private", "none" and unknown words: the number only
    }
    return true;
}

// The text without CR and LF, which would end the entry early.
str one_line(const str& value)
{
    // Most of the cost is avoided for text without line breaks, which is returned as it is.
    // Otherwise a label "Front", CR, LF, "k=9" becomes "Frontk=9" and stays one line instead of
    // starting another key.
    if (!value.contains('\r') && !value.contains('\n'))
        return value;
    str out;
    int n = value.length();
    for (int i = 0; i < n; i++) {
        char c = value.at(i);
        if (c != '\r' && c != '\n')
            out.append(c);
    }
    return out;
}

void append_field(str& out, char letter, const str& value)
{
    // An empty value prints no line, so a field that a rule left unset and one it set to empty
    // text look the same to the phone.
    if (value.empty())
        return;
    out.append(letter);
    out.append('=');
    out.append(one_line(value));
    out.append("\r\n");
}

void send_button_list(int account_id, const str& body)
{
    send_instant_message(account_id, account_id, body, c_application_buttons, subject_buttons);
}

// The accounts that use the profile, ascending, each once.
std::vector<int> profile_accounts(int profile)
{
    int owner = button_lists.get(profile, column::user).to_int();
    // A personal profile belongs to its owner alone, so extensions naming it are not searched.
    if (owner != 0)
        return {owner};
    std::set<int> accounts;
    for (int extension : extensions.select_rows(column::profile, str(profile, 0), INT_MAX, 0, false)) {
        // The rows found are extension ids, whereas messages go to account ids, so each is mapped
        // through users. An extension without an account gives 0 and is skipped; the set then
        // yields ascending order without duplicates.
        int account = users.find_row_2(column::type, type_extensions, column::id, str(extension, 0));
        if (account != 0)
            accounts.insert(account);
    }
    return std::vector<int>(accounts.begin(), accounts.end());
}

}  // namespace

bool is_static_button_kind(const str& kind)
{
    return kind == kind_none || kind == kind_speed;
}

bool is_owner_button_kind(const str& kind)
{
    return kind == kind_dnd || kind == kind_login || kind == kind_redirect || kind == kind_cell;
}

str format_button_lines(int button_row, int owner_account_id)
{
    button_state state;
    state.k = buttons.get(button_row, column::number);
    // The number is set before the rule runs, so it is printed even for kinds that fill nothing
    // else. An empty label column never erases the label the rule chose.
    if (apply_kind_rule(button_row, owner_account_id, buttons.get(button_row, column::type), state)) {
        str label = buttons.get(button_row, column::label);
        if (!label.empty())
            state.l = label;
    }
    // The k line bypasses append_field because it opens the entry and must appear even when the
    // number is empty.
    str out = "k=";
    out.append(one_line(state.k));
    out.append("\r\n");
    append_field(out, 'c', state.c);
    append_field(out, 'x', state.x);
    append_field(out, 'i', state.i);
    append_field(out, 'b', state.b);
    append_field(out, 'n', state.n);
    append_field(out, 'a', state.a);
    append_field(out, 'l', state.l);
    append_field(out, 'm', state.m);
    append_field(out, 's', state.s);
    append_field(out, 'f', state.f);
    append_field(out, 'd', state.d);
    append_field(out, 'o', state.o);
    // The blank line separates entries once several are joined in one body. A speed key 3 with
    // parameter 200 and no label prints k=3, n=200, its a line and l=200, then this.
    out.append("\r\n");
    return out;
}

void send_registration_buttons(int registration_row)
{
    int account = registrations.get(registration_row, column::fuser).to_int();
    int profile = account_button_profile(account);
    if (profile == 0)
        return;
    str body;
    for (int key : profile_keys(profile))
        body.append(format_button_lines(key, account));
    if (!body.empty())
        send_button_list(account, body);
}

void push_button_state(int button_row, bool force)
{
    str kind = buttons.get(button_row, column::type);
    if (!force && is_static_button_kind(kind))
        return;
    int profile = buttons.get(button_row, column::profile).to_int();
    if (profile == 0)
        return;
    bool per_owner = is_owner_button_kind(kind);
    // Owner kinds are left empty here and formatted per account in the loop, since the dnd,
    // redirect and cell rules fill nothing for account 0. For the other kinds one text is computed
    // once and reused.
    str shared_entry = per_owner ? str() : format_button_lines(button_row, 0);
    for (int account : profile_accounts(profile)) {
        str entry = per_owner ? format_button_lines(button_row, account) : shared_entry;
        for (int registration : find_subscriptions(account, str()))
            if (registrations.get(registration, column::buttons) == word_true)
                send_button_list(account, entry);
    }
}

void refresh_profile_buttons(int account_id)
{
    int profile = account_button_profile(account_id);
    if (profile == 0)
        return;
    std::vector<int> keys = profile_keys(profile);
    for (int key : keys) {
        str kind = buttons.get(key, column::type);
        // Login keys are excluded here because the next loop sends them whatever their user column
        // holds; one with user 0 would otherwise go out twice. Each push reaches all accounts of
        // the profile, not just this one.
        if (buttons.get(key, column::user) == "0" && is_owner_button_kind(kind) && kind != kind_login)
            push_button_state(key, false);
    }
    // For a login key the user column can name a queue, so it is not filtered on "0".
    for (int key : keys)
        if (buttons.get(key, column::type) == kind_login)
            push_button_state(key, false);
    post_console_call_state_change();
}
