// standins/trunkcalls.cpp -- CO lines until trunk calls land.
#include "standins/trunkcalls.h"

#include "db/schema.h"
#include "runtime/log.h"
#include "sip/sip_uri.h"
#include "standins/standin_log.h"

bool trunkcalls_standin_record = false;
std::vector<str> trunkcalls_standin_calls;

void purge_old_cdrs(int, const walltime&, table&, const str&)
{
    standin_called("purge_old_cdrs");
}

void supervise_co_lines()
{
}

bool is_coline_free(int trunk_id, int coline_id)
{
    if (trunkcalls_standin_record)
        trunkcalls_standin_calls.push_back(
            str::format("is_coline_free %d, %d", format_arg(trunk_id), format_arg(coline_id)));
    return colines.get(coline_id, "trunk").to_int() == trunk_id && colines.get(coline_id, "leg").empty();
}

// The name of a CO line is the name of its account (type "colines").
static str coline_name(int coline_id)
{
    int account_id = users.find_row_2("type", "colines", "id", str(coline_id, 0));
    return user_alias.get(users.get(account_id, "alias").to_int(), "name");
}

bool allocate_coline(int trunk_id, const str& direction, int& out_coline_id, int account_id,
                     const str& line_name)
{
    if (trunkcalls_standin_record)
        trunkcalls_standin_calls.push_back(str::format("allocate_coline %d, %s, %d, %s", format_arg(trunk_id),
                                                       format_arg(direction), format_arg(account_id),
                                                       format_arg(line_name)));
    out_coline_id = 0;
    std::vector<int> lines = colines.select_rows("trunk", str(trunk_id, 0), 0x7fffffff, 0, false);
    if (lines.empty())
        return true;
    int named = 0;
    int first_free = 0;
    for (int line : lines) {
        if (!colines.get(line, "leg").empty())
            continue;
        if (colines.get(line, "user") == str(account_id, 0) && account_id != 0) {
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
        log_message(3, 4,
                    str::format("CO-line allocation failed on trunk %s", format_arg(trunks.get(trunk_id, "name"))),
                    str::null);
    return false;
}

str make_destination_uri(const str& number, int domain_id)
{
    if (trunkcalls_standin_record)
        trunkcalls_standin_calls.push_back(
            str::format("make_destination_uri %s, %d", format_arg(number), format_arg(domain_id)));
    int at = number.find("@");
    if (at > 0 && at + 1 < number.length()) {
        sip_uri uri(number.find(":") >= 0 && number.find(":") < at ? number : "sip:" + number);
        return uri.get_text();
    }
    sip_uri uri("sip", number, domains.get(domain_id, "name"), str());
    return uri.get_text();
}

void write_leg_cdr(int, int)
{
    standin_called("write_leg_cdr");
}

void extcall::start(const str&)
{
    standin_called("extcall::start");
}

void extcall::on_ringing(const dialog_response_event&, bool)
{
    standin_called("extcall::on_ringing");
}

int extcall::on_connected(const dialog_response_event&)
{
    standin_called("extcall::on_connected");
    return 1;
}

void extcall::on_failed(int, const str&, const dialog_response_event&)
{
    standin_called("extcall::on_failed");
}

void extcall::on_hangup(bool)
{
    standin_called("extcall::on_hangup");
}

void extcall::on_dtmf(const str&)
{
    standin_called("extcall::on_dtmf");
}

void extcall::on_timeout(const str&, const str&, int)
{
    standin_called("extcall::on_timeout");
}

void extcall::on_eof()
{
    standin_called("extcall::on_eof");
}

bool extcall::is_connected(bool)
{
    standin_called("extcall::is_connected");
    return true;
}
