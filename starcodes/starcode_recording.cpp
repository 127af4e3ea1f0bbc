// starcodes/starcode_recording.cpp -- the recording code: the mailbox PIN
// asked first, the own mailbox's greeting, a personal greeting, and the
// announcements of attendants, IVR nodes and ACD queues; the recording plan
// the code leaves in `i1`, its start and its delete (see
// starcode_call_handling.h).
//
// The plan is six blank-separated fields: table, row, file, column, the value
// the column gets when recording starts (form-encoded; empty: the file name)
// and the value it gets when the recording is deleted (form-encoded; absent:
// empty).
#include <set>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/number_patterns.h"
#include "accounts/recording_files.h"
#include "calls/command_builders.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "db/schema_data.h"
#include "runtime/web_text.h"
#include "starcodes/starcode_call_handling.h"
#include "starcodes/starcode_script.h"

// The greeting numbers of a `personal_greetings` cell with one added or
// removed: sorted, each once, blank-separated.
static str starcode_greeting_list(const str& cell, int number, bool add)
{
    std::set<int> numbers;
    for (const str& word : starcode_words(cell))
        numbers.insert(word.to_int());
    if (add)
        numbers.insert(number);
    else
        numbers.erase(number);
    str list;
    for (int n : numbers)
        list += (list.empty() ? str() : str(" ")) + str(n, 0);
    return list;
}

// The plan of a personal greeting (n already 1 to 5).
static str starcode_greeting_plan(int account_id, int number)
{
    str cell = get_extension_field(account_id, column::personal_greetings);
    return str::format("%s %d %s %s %s %s", "extensions", users.get(account_id, column::id).to_int(),
                       personal_greeting_file(account_id, str(number, 0)), "personal_greetings",
                       url_encode(starcode_greeting_list(cell, number, true)),
                       url_encode(starcode_greeting_list(cell, number, false)));
}

// The plan of a group account's announcement k; empty for another type.
static str starcode_announcement_plan(int account_id, int index)
{
    str type = users.get(account_id, column::type);
    str row = users.get(account_id, column::id);
    str id(account_id, 0);
    if (type == "attendants") {
        if (index < 0 || index > 5)
            index = 0;
        if (index == 0)
            return str::format("attendants %s recordings/att%s.wav wavfile", row, id);
        return str::format("attendants %s recordings/att%d_%s.wav wf%d", row, index, id, index);
    }
    if (type == "ivrnodes")
        return str::format("ivrnodes %s recordings/ivr%s.wav wavfile", row, id);
    if (type == "acds") {
        if (index < 0 || index > 9)
            index = 0;
        return str::format("acds %s recordings/acd%d_%s.wav wavfile%d", row, index, id, index);
    }
    return str();
}

// Who may record a group account's announcements: a caller named by one of
// the account's `admin` patterns; with no pattern, only an administrator
// extension (`admin` "true"), not every extension of the domain.
static bool starcode_may_record(int caller, int account_id, const str& table_name)
{
    str patterns = find_table(table_name).get(users.get(account_id, column::id).to_int(), column::admin);
    if (starcode_words(patterns).empty())
        return get_extension_field(caller, column::admin) == str::t;
    str name = get_account_name(caller);
    for (const str& word : starcode_words(patterns))
        if (match_pattern(name, word))
            return true;
    return false;
}

str starcode_recording_code(starcode& script, const str& dialled, const str& argument, bool pin_verified)
{
    int caller = script.acting_account;
    if (!pin_verified && domains.get(script.domain_id, column::mb_enter_pin) != str::f &&
        !get_extension_field(caller, column::mb_pin).empty()) {
        script.pending() = dialled;
        script.digits() = str();
        return "pin";
    }
    bool mailbox_off = get_extension_field(caller, column::mb_enable) == str::f;
    if (argument.empty())
        return mailbox_off ? str("unavail") : str("mailbox_rec");
    if (argument.left(1) == "*") {
        if (mailbox_off)
            return "unavail";
        int number = argument.substr(1).to_int();
        if (number < 1 || number > 5)
            number = 1;
        script.digits() = starcode_greeting_plan(caller, number);
        return "prerec";
    }
    int star = argument.find(str("*"));
    str name = star < 0 ? argument : argument.left(star);
    int index = star < 0 ? 0 : argument.substr(star + 1).to_int();
    int account_id = find_account(script.domain_id, name, false);
    if (account_id == 0)
        return "unavail";
    str plan = starcode_announcement_plan(account_id, index);
    if (plan.empty())
        return "unavail";
    script.digits() = plan;
    if (!starcode_may_record(caller, account_id, plan.field(0, ' ')))
        return "unavail";
    return "prerec";
}

// The plan's table, when it names one and a row: the recording acts.
static bool starcode_plan_acts(const str& plan)
{
    return is_table_name(plan.field(0, ' ')) && plan.field(1, ' ').to_int() != 0;
}

void starcode_recording_start(starcode& script)
{
    const str plan = script.digits();
    str file = plan.field(2, ' ');
    if (file.empty() || !starcode_plan_acts(plan))
        return;
    script.stop_prompt();
    sns_set_recording(script.leg_name, "prompt", file, false, false);
    str value = decode_query_to_lines(plan.field(4, ' '));
    find_table(plan.field(0, ' ')).set(plan.field(1, ' ').to_int(), plan.field(3, ' '), value.empty() ? file : value,
                                       true, true);
}

void starcode_recording_delete(starcode& script)
{
    const str plan = script.digits();
    if (!starcode_plan_acts(plan))
        return;
    find_table(plan.field(0, ' ')).set(plan.field(1, ' ').to_int(), plan.field(3, ' '),
                                       decode_query_to_lines(plan.field(5, ' ')), true, true);
    sns_set_recording(script.leg_name, "prompt", str(), false, false);
    sns_delete_file(plan.field(2, ' '));
}
