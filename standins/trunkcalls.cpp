// standins/trunkcalls.cpp -- CO lines until trunk calls land.
#include "standins/trunkcalls.h"

#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/presence_publishing.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "standins/standin_log.h"

bool trunkcalls_standin_record = false;
std::vector<str> trunkcalls_standin_calls;

void supervise_co_lines()
{
}

bool is_coline_free(int trunk_id, int coline_id)
{
    if (trunkcalls_standin_record)
        trunkcalls_standin_calls.push_back(
            str::format("is_coline_free %d, %d", format_arg(trunk_id), format_arg(coline_id)));
    return colines.get(coline_id, column::trunk).to_int() == trunk_id && colines.get(coline_id, column::leg).empty();
}

// The name of a CO line is the name of its account (type "colines").
static str coline_name(int coline_id)
{
    int account_id = users.find_row_2(column::type, "colines", column::id, str(coline_id, 0));
    return user_alias.get(users.get(account_id, column::alias).to_int(), column::name);
}

bool allocate_coline(int trunk_id, const str& direction, int& out_coline_id, int account_id,
                     const str& line_name)
{
    if (trunkcalls_standin_record)
        trunkcalls_standin_calls.push_back(str::format("allocate_coline %d, %s, %d, %s", format_arg(trunk_id),
                                                       format_arg(direction), format_arg(account_id),
                                                       format_arg(line_name)));
    out_coline_id = 0;
    std::vector<int> lines = colines.select_rows(column::trunk, str(trunk_id, 0), 0x7fffffff, 0, false);
    if (lines.empty())
        return true;
    int named = 0;
    int first_free = 0;
    for (int line : lines) {
        if (!colines.get(line, column::leg).empty())
            continue;
        if (colines.get(line, column::user) == str(account_id, 0) && account_id != 0) {
            out_coline_id = line;
            return true;
        }
        if (named == 0 && !line_name.empty() && coline_name(line) == line_name)
            named = line;
        if (first_free == 0)
            first_free = line;
    }
    out_coline_id = named != 0 ? named : first_free;
    if (out_coline_id != 0)
        return true;
    if (log_enabled(3, 4))
        log_message(
            3, 4, str::format("CO-line allocation failed on trunk %s", format_arg(trunks.get(trunk_id, column::name))),
            str::null);
    return false;
}

bool check_coline_seize_timeout(int coline_id)
{
    standin_called("check_coline_seize_timeout");
    rtimestamp seized((int64_t)u64_from_hex(colines.get(coline_id, column::ts)));
    int64_t age = rtimestamp::now().seconds_since(seized);
    if (age <= get_setting(setting_seize_timeout).to_int())
        return false;
    free_co_line(coline_id);
    return true;
}
