// standins/trunkcalls.cpp -- CO lines until trunk calls land.
#include "standins/trunkcalls.h"

#include "calls/call_ending.h"
#include "calls/calls.h"
#include "calls/command_builders.h"
#include "db/schema.h"
#include "registrar/presence_publishing.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/sip_uri.h"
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

static void note_standin_call(const char* name, const str& arguments)
{
    standin_called(name);
    if (trunkcalls_standin_record)
        trunkcalls_standin_calls.push_back(str::format("%s %s", name, arguments));
}

void send_cdr_email(int cdre_row)
{
    note_standin_call("send_cdr_email", str(cdre_row, 0));
}

void send_trunk_cdr_email(const str& recipients, int call_object, int leg)
{
    note_standin_call("send_trunk_cdr_email",
                      str::format("%s, %d, %d", format_arg(recipients), format_arg(call_object), format_arg(leg)));
}

void append_cdr_file(const str& file_name, int call_object, int leg)
{
    note_standin_call("append_cdr_file",
                      str::format("%s, %d, %d", format_arg(file_name), format_arg(call_object), format_arg(leg)));
}

void record_call_quality(int mos, unsigned start_seconds, unsigned end_seconds, int domain_id, bool trunk_leg)
{
    note_standin_call("record_call_quality",
                      str::format("%d, %u, %u, %d, %s", format_arg(mos), format_arg(start_seconds),
                                  format_arg(end_seconds), format_arg(domain_id), trunk_leg ? "true" : "false"));
}

int vq_report_mos(const str&)
{
    return 127;
}

// The least of an external call: one dialog to the number through the first
// trunk of the call's domain; a domain without trunks cannot call out.
void extcall::start(const str& number)
{
    standin_called("extcall::start");
    str domain = cobjs.get(call_object, "domain");
    int trunk = trunks.find_row("domain", domain);
    if (domain.empty() || trunk <= 0) {
        hangup_call(call_object, 404, "Not Found");
        return;
    }
    str call_id = make_call_id();
    str from = cobjs.get(call_object, "from");
    str to = cobjs.get(call_object, "to");
    int primary = cobjs.get(call_object, "leg").to_int();
    int outgoing = new_leg(false, str(), call_id, from, to, call_object, false);
    if (outgoing == 0)
        return;
    legs.set(outgoing, "trunk", str(trunk, 0), false, false);
    legs.set(outgoing, "type", "trunk", false, false);
    sns_start_dialog(call_id, number, from, to, str(), str(), str(), false, str(), str(), str(trunk, 0), str(),
                     legs.get(primary, "id"), false, str(), str(), str(), false, trunks.get(trunk, "codecs"),
                     trunks.get(trunk, "codec_lock") != "false", false);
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

int start_outbound_call(int, int, int, const str&, const str&, int)
{
    standin_called("start_outbound_call");
    return 1;
}

bool check_coline_seize_timeout(int coline_id)
{
    standin_called("check_coline_seize_timeout");
    rtimestamp seized((int64_t)u64_from_hex(colines.get(coline_id, "ts")));
    int64_t age = rtimestamp::now().seconds_since(seized);
    if (age <= get_setting(setting_seize_timeout).to_int())
        return false;
    free_co_line(coline_id);
    return true;
}
