// calls/call_resources.cpp -- call limits, free lines, the loop guard, CO
// lines, cost-center codes, the callers' address book, ringback files,
// account placeholders, trunk credentials and two leg lookups.
#include <time.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "accounts/account_fields.h"
#include "accounts/caller_identity.h"
#include "accounts/number_forms.h"
#include "calls/call_resources.h"
#include "calls/command_builders.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/presence_publishing.h"
#include "runtime/files.h"
#include "runtime/log.h"
#include "runtime/path_confinement.h"
#include "runtime/random.h"
#include "runtime/time.h"
#include "settings/settings.h"
#include "sip/name_addr.h"

static const str cmc_placeholder = "%cmc%";
static const str recording_id_tape = "tape";
static const str default_ringback = "$t/ringback.wav";
static const str word_false = "false";
static const str word_phone = "phone";

static str decimal(int n)
{
    return str(n, 0);
}

// The rows of the table whose column holds the value, in ascending row id
// (the index lists equal values in the order they were set).
static std::vector<int> rows_by_id(const table& t, const str& column, const str& value)
{
    std::vector<int> ids = t.select_rows(column, value, INT_MAX, 0, false);
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool check_call_limits(int domain_id, int additional_calls)
{
    str system_limit = get_setting(setting_max_calls);
    int calls = cobjs.row_count();
    if (!system_limit.empty() && (int64_t)calls + additional_calls > system_limit.to_int()) {
        if (log_enabled(0, 7))
            log_message(0, 7,
                        str::format("System has already %d calls, rejecting additional %d calls because of maximum %s",
                                    calls, additional_calls, system_limit),
                        str::null);
        return false;
    }
    str domain_limit = domains.get(domain_id, column::max_calls);
    if (domain_limit.empty())
        return true;
    int domain_calls = cobjs.count_rows(column::domain, decimal(domain_id));
    // Both limits admit up to and including their number of calls.
    if ((int64_t)domain_calls + additional_calls <= domain_limit.to_int())
        return true;
    if (log_enabled(0, 7))
        log_message(0, 7,
                    str::format("Domain %s has already %d calls, rejecting additional %d calls because of maximum %s",
                                domains.get(domain_id, column::name), domain_calls, additional_calls, domain_limit),
                    str::null);
    return false;
}

bool extension_has_free_line(int account_id, bool check_call_waiting, bool any_leg)
{
    if (account_id == 0)
        return true;
    str account = decimal(account_id);
    if (check_call_waiting && get_extension_field(account_id, column::cw) == word_false)
        return legs.count_rows(column::ext, account) == 0;
    str lines = get_extension_field(account_id, column::lines);
    if (lines.empty())
        return true;
    std::vector<int> ext_legs = rows_by_id(legs, column::ext, account);
    if (any_leg)
        return ext_legs.empty();
    int line_count = lines.to_int();
    std::vector<str> calls;
    for (int leg : ext_legs) {
        if ((int)calls.size() >= line_count)
            break;
        str ref = legs.get(leg, column::ref);
        if (std::find(calls.begin(), calls.end(), ref) == calls.end())
            calls.push_back(ref);
    }
    return (int)calls.size() < line_count;
}

int count_connected_legs_of_account(int account_id)
{
    int count = 0;
    for (int leg : legs.select_rows(column::ext, decimal(account_id), INT_MAX, 0, false))
        if (!legs.get(leg, column::connect).empty())
            count++;
    return count;
}

bool check_redirection_loops(int call_object)
{
    int loop = cobjs.get(call_object, column::loop).to_int();
    // A count at the top of the range has no next value: that call has
    // looped too often whatever the setting says.
    if (loop > get_setting(setting_max_loop).to_int() || loop == INT_MAX) {
        if (log_enabled(3, 5))
            log_message(3, 5, "Too many redirection loops", str::null);
        return true;
    }
    cobjs.set(call_object, column::loop, decimal(loop + 1), false, false);
    return false;
}

// The account of a CO line is the `users` row of type "colines" whose `id`
// is the line's row id.
static void publish_co_line(int coline_id)
{
    int account = users.find_row_2(column::type, "colines", column::id, decimal(coline_id));
    if (account != 0)
        update_account_blf(account, 0);
}

// The CO-line cells change in memory only: start-up empties them anyway, and
// a row file write for every call would cost more than it keeps.
void seize_co_line(int coline_id, int leg)
{
    if (!colines.has_row(coline_id))
        return;
    colines.set(coline_id, column::user, str(), false, false);
    colines.set(coline_id, column::ts, str(), false, false);
    colines.set(coline_id, column::leg, decimal(leg), false, false);
    publish_co_line(coline_id);
}

void release_co_line(int leg)
{
    if (leg <= 0)
        return;
    int coline_id = colines.find_row(column::leg, decimal(leg));
    if (coline_id == 0)
        return;
    colines.set(coline_id, column::leg, str(), false, false);
    publish_co_line(coline_id);
}

// A code goes into recording file names: only letters, digits and the
// dialling signs, so that no code moves a recording to another directory.
static bool cmc_fits_file_name(const str& code)
{
    for (int i = 0; i < code.length(); i++) {
        int c = code.at(i);
        bool fits = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '*' ||
                    c == '#' || c == '+' || c == '-' || c == '_';
        if (!fits)
            return false;
    }
    return true;
}

void set_call_cmc(int call_object, const str& code)
{
    cobjs.set(call_object, column::cmc, code, false, false);
    if (!cmc_fits_file_name(code)) {
        if (log_enabled(3, 4))
            log_message(3, 4,
                        str::format("Cost-center code of call object %d is no file name part, recordings keep "
                                    "their names",
                                    call_object),
                        str::null);
        return;
    }
    for (int leg : rows_by_id(legs, column::ref, decimal(call_object))) {
        str rec = legs.get(leg, column::rec);
        int at = rec.find(cmc_placeholder);
        if (at < 0)
            continue;
        str name = rec.left(at);
        name.append(code);
        name.append(rec.substr(at + cmc_placeholder.length()));
        sns_change_record_filename(legs.get(leg, column::id), recording_id_tape, name);
    }
}

// Longest random code and widest padding a pattern may ask for: the codes
// are file-name parts and table cells, not numbers to compute with.
static const int cmc_max_digits = 32;
static const int cmc_random_tries = 20;

static str random_cmc(int digits)
{
    str code;
    for (int i = 0; i < digits; i++)
        code.append((char)('0' + random_below(10)));
    return code;
}

str generate_cmc(int call_object, int domain_id, const str& pattern)
{
    if (pattern.empty())
        return str();
    int n = std::clamp(pattern.substr(1).to_int(), 0, cmc_max_digits);
    str code;
    if (pattern.at(0) == 'R') {
        str domain = decimal(domain_id);
        for (int i = 0; i < cmc_random_tries; i++) {
            code = random_cmc(n);
            if (adrbook.count_rows_2(column::domain, domain, column::cmc, code) == 0)
                break;
        }
    } else if (pattern.at(0) == 'A') {
        // After the largest count the sequence starts again at 1.
        int last = domains.get(domain_id, column::last_cmc).to_int();
        code = str(last < INT_MAX ? last + 1 : 1, n);
        domains.set(domain_id, column::last_cmc, code, true, false);
    }
    set_call_cmc(call_object, code);
    return code;
}

// YYYYMMDD of the GMT date days from now.
static str adrbook_expiry_date(int days)
{
    time_t seconds = (time_t)(walltime_now().ms / 1000 + (uint64_t)days * 86400);
    struct tm date;
    if (!gmtime_r(&seconds, &date))
        return str();
    return str::format("%04d%02d%02d", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
}

int add_caller_to_adrbook(int call_object, int owner_account, int domain_id, int days)
{
    name_addr caller(cobjs.get(call_object, column::from));
    const sip_uri& uri = caller.uri();
    str user_part = uri.user();
    if (user_part.empty() || uri.get_param(column::user) != word_phone)
        return 0;
    str number = to_global_number_for_domain(domain_id, user_part);
    str domain = decimal(domain_id);
    str owner = owner_account != 0 ? decimal(owner_account) : str();
    int row = adrbook.find_row_3(column::number, number, column::domain, domain, column::user, owner);
    if (row != 0)
        return row;
    row = adrbook.new_row(false);
    if (row == 0)
        return 0;
    adrbook.set(row, column::domain, domain, false, false);
    if (owner_account != 0)
        adrbook.set(row, column::user, owner, false, false);
    adrbook.set(row, column::number, number, false, false);
    adrbook.set(row, column::display_number, user_part, false, false);
    adrbook.set(row, column::expires, days > 0 ? adrbook_expiry_date(days) : str(), false, false);
    adrbook.write_row(row, true);
    return row;
}

// A ringback cell names a file under the working directory: an absolute path
// or one with ".." would let an account play any file of the host to callers.
static bool ringback_usable(const str& name)
{
    return !name.empty() && name.at(0) != '/' && !has_dot_dot_component(name) && is_nonempty_file(name);
}

str ringback_file(int account_id)
{
    if (account_id == 0 || !users.has_row(account_id))
        return default_ringback;
    str own = users.get(account_id, column::rf);
    if (ringback_usable(own))
        return own;
    str domain_file = domains.get(get_account_domain(account_id), column::rb);
    if (ringback_usable(domain_file))
        return domain_file;
    return default_ringback;
}

// The value of an account placeholder character; empty for account 0.
static str account_placeholder_value(int account_id, int c)
{
    if (account_id == 0)
        return str();
    switch (c) {
    case 'a':
    case 'A':
        return get_account_ani(account_id);
    case 'u':
    case 'U':
        return get_account_name(account_id);
    case '1':
        return users.get(account_id, column::param1);
    case '2':
        return users.get(account_id, column::param2);
    default:
        return users.get(account_id, column::param3);
    }
}

str expand_account_placeholders(const str& template_text, int account_id, const str& caller_address)
{
    str out;
    int n = template_text.length();
    for (int i = 0; i < n; i++) {
        int c = template_text.at(i);
        if (c != '$') {
            out.append((char)c);
            continue;
        }
        if (++i >= n)
            break;
        c = template_text.at(i);
        switch (c) {
        case '$':
            out.append('$');
            break;
        case 'a':
        case 'A':
        case 'u':
        case 'U':
        case '1':
        case '2':
        case '3': {
            str value = account_placeholder_value(account_id, c);
            if (value.empty())
                return str();
            out.append(value);
            break;
        }
        case 'f':
        case 'F':
            return caller_address.empty() ? str() : name_addr(caller_address).uri().user();
        default:
            break;
        }
    }
    return out;
}

void set_trunk_dialog_credentials(const str& bus_call_id, const str& trunk_id_text)
{
    int trunk = trunk_id_text.to_int();
    if (trunk == 0 || !trunks.has_row(trunk))
        return;
    str user = trunks.get(trunk, column::reg_user);
    if (user.empty())
        user = trunks.get(trunk, column::reg_account);
    sns_set_dialog_credentials(bus_call_id, user, trunks.get(trunk, column::reg_pass));
}

int find_leg_by_cid(int domain_id, const str& sip_call_id)
{
    for (int leg : rows_by_id(legs, column::cid, sip_call_id)) {
        int call = legs.get(leg, column::ref).to_int();
        if (cobjs.has_row(call) && cobjs.get(call, column::domain).to_int() == domain_id)
            return leg;
    }
    return 0;
}

bool legs_in_same_domain(int leg_a, int leg_b)
{
    if (!legs.has_row(leg_a) || !legs.has_row(leg_b))
        return false;
    return cobjs.get(legs.get(leg_a, column::ref).to_int(), column::domain) ==
           cobjs.get(legs.get(leg_b, column::ref).to_int(), column::domain);
}
