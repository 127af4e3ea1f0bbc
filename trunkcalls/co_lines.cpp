// trunkcalls/co_lines.cpp -- choosing a CO line, seize timeouts and the
// periodic check (see the header).
#include "trunkcalls/co_lines.h"

#include <vector>

#include "accounts/account_fields.h"
#include "accounts/email_notice_hooks.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/presence_publishing.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

bool is_coline_free(int trunk_id, int coline_id)
{
    return colines.get(coline_id, column::trunk).to_int() == trunk_id && colines.get(coline_id, column::leg).empty();
}

bool check_coline_seize_timeout(int coline_id)
{
    // u64_from_hex gives 0 for any text that is not exactly 8 bytes, so such
    // a seize counts from the clock's start and expires now.
    rtimestamp seized((int64_t)u64_from_hex(colines.get(coline_id, column::ts)));
    if (rtimestamp::now().seconds_since(seized) <= get_setting(setting_seize_timeout).to_int())
        return false;
    free_co_line(coline_id);
    return true;
}

void supervise_co_lines()
{
    expect_ctrl_run_mutex();
    for (int line : colines.select_rows_not(column::user, str()))
        check_coline_seize_timeout(line);
}

static bool has_no_leg(int coline_id)
{
    str leg = colines.get(coline_id, column::leg);
    return leg.empty() || leg == "0";
}

// Held by a seize that has not expired (an expired one is freed on the way).
static bool held_by_live_seize(int coline_id)
{
    return !colines.get(coline_id, column::user).empty() && !check_coline_seize_timeout(coline_id);
}

// The line the name gives: an enabled CO-line account of the trunk's domain
// whose line is this trunk's and has no leg; 0 otherwise, and the ordinary
// choice runs.
static int named_coline(int trunk_id, const str& line_name)
{
    str domain_text = trunks.get(trunk_id, column::domain);
    int alias_row = user_alias.find_row_2(column::domain, domain_text, column::name, line_name);
    int account_id = user_alias.get(alias_row, column::user).to_int();
    if (alias_row == 0 || !users.has_row(account_id) || is_account_disabled(account_id) ||
        users.get(account_id, column::type) != "colines")
        return 0;
    int line = users.get(account_id, column::id).to_int();
    bool ours = colines.has_row(line) && colines.get(line, column::trunk).to_int() == trunk_id;
    return ours && has_no_leg(line) ? line : 0;
}

// The administrator's notice, unless a registering trunk has not asked for it.
static void notify_allocation_failure(int trunk_id)
{
    str trunk_name = trunks.get(trunk_id, column::name);
    if (log_enabled(3, 4))
        log_message(3, 4, str::format("CO-line allocation failed on trunk %s", format_arg(trunk_name)), str::null);
    if (trunks.get(trunk_id, column::type) == "register" && trunks.get(trunk_id, column::send_email) != "true")
        return;
    str list, dialog_subscribe;
    get_trunk_coline_names(trunk_id, list, dialog_subscribe);
    notify_system_event(setting_email_coline_allocation,
                        str::format("CO-line allocation failed on trunk %s", format_arg(trunk_name)),
                        str::format("All lines %s are busy. This is a notification email. Do not reply.",
                                    format_arg(list)),
                        str());
}

bool allocate_coline(int trunk_id, const str& excluded_direction, int& out_coline_id, int account_id,
                     const str& line_name)
{
    expect_ctrl_run_mutex();
    out_coline_id = 0;
    str trunk_text(trunk_id, 0);
    std::vector<int> lines = colines.select_rows(column::trunk, trunk_text, 0x7fffffff, 0, false);
    if (lines.empty())
        return true;
    if (account_id != 0) {
        int seized = colines.find_row_2(column::user, str(account_id, 0), column::trunk, trunk_text);
        if (seized != 0 && !check_coline_seize_timeout(seized)) {
            out_coline_id = seized;
            return true;
        }
    }
    if (!line_name.empty()) {
        out_coline_id = named_coline(trunk_id, line_name);
        if (out_coline_id != 0)
            return true;
    }
    for (int line : lines) {
        if (has_no_leg(line) && !held_by_live_seize(line) &&
            colines.get(line, column::type) != excluded_direction) {
            out_coline_id = line;
            return true;
        }
    }
    notify_allocation_failure(trunk_id);
    return false;
}

coline_hooks coline_entries()
{
    return coline_hooks{allocate_coline, is_coline_free, check_coline_seize_timeout};
}
