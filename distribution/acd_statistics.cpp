// distribution/acd_statistics.cpp -- a queue's day in figures (see the header).
#include "accounts/display_forms.h"
#include "distribution/acd_statistics.h"

#include <algorithm>
#include <vector>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/caller_identity.h"
#include "accounts/timezones.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "distribution/acd_call_records.h"
#include "distribution/acd_queues.h"
#include "distribution/acd_status.h"
#include "distribution/agent_login_periods.h"
#include "runtime/html_escape.h"
#include "runtime/log.h"
#include "runtime/text_tools.h"
#include "runtime/time.h"
#include "runtime/lock_check.h"

namespace {

// Turns a queue's call records of one local day into named texts and HTML rows, and an agent's
// login rows into a line of clock times. The builder walks the records newest first, sums those of
// the reference day into one struct, and writes counters, totals and averages from it. After that
// walk it adds the configured agents, so that agents without calls get a row too, and formats the
// agent table, which takes its login periods from the second public function. Durations are held
// as whole seconds and become text at the very end.
const int seconds_per_day = 86400;

// One agent's answered calls of the day.
struct agent_day {
    // Answered calls only, with talk and hold in seconds; an entry left at zeros stands for a
    // configured agent who took no call.
    int calls = 0;
    int talk = 0;
    int hold = 0;
};

// The day's sums over the queue's records.
struct queue_day {
    // Counts answered and unanswered records alike, while the four time sums below take answered
    // ones only.
    int total_calls = 0;
    int answered = 0;
    // Answered calls with more than zero seconds of talk; this is the divisor for the talk and
    // hold averages.
    int talked = 0;
    int ivr = 0, ring = 0, talk = 0, hold = 0;
    // Unanswered records per end reason, keyed by the text in the record's `r`.
    std::map<str, int> reasons;
    // Keyed by account id, so a record's agent and a configured agent meet in the same entry.
    std::map<int, agent_day> agents;
    str calls;
};

str duration_text(int seconds)
{
    str out;
    acd_duration_text(out, seconds);
    return out;
}

// Converts per record, before any summing, so a total equals the sum of the seconds behind the
// single calls.
int record_seconds(int row, const char* column_name)
{
    return ms_text_to_seconds(cdri.get(row, column_name));
}

// -1, 0 or 1 as the record's day lies before, on or after the reference day;
// before, the log line names the first field that differs.
int compare_day(const acd_record_time& record, const acd_record_time& ref, int counted)
{
    // The most significant field that differs decides: a record of 2023-12-31 against 2024-01-01
    // is compared by year, 2023 below 2024, and gives -1 although its day and month are larger.
    const char* field = "day";
    int mine = record.day, theirs = ref.day;
    if (record.year != ref.year) {
        field = "year";
        mine = record.year;
        theirs = ref.year;
    } else if (record.month != ref.month) {
        field = "month";
        mine = record.month;
        theirs = ref.month;
    } else if (record.day == ref.day) {
        return 0;
    }
    if (mine > theirs)
        return 1;
    if (log_enabled(3, 5))
        log_message(3, 5, str::format("Ref %s %d, %s %d, total acd calls %d", field, mine, field, theirs, counted),
                    str::null);
    return -1;
}

// Appends one table row to the day's HTML. The order of the calls is the order of the walk, newest
// first. An unanswered call gets an empty agent cell and no talk or hold cells.
void append_call_row(queue_day& day, int row, const acd_record_time& at, int domain_id)
{
    str caller = html_escape(format_party_display(cdri.get(row, column::f), domain_id, str()));
    str called = html_escape(format_party_display(cdri.get(row, column::t), domain_id, str()));
    str clock = str::format("%02d:%02d", at.hour, at.minute);
    str ivr = duration_text(record_seconds(row, column::di));
    str ring = duration_text(record_seconds(row, column::dr));
    if (acd_record_answered(row)) {
        day.calls.append(str::format("<tr><td>%s</td><td>%s</td><td>%s</td><td>%s</td><td>%s</td><td>%s</td>"
                                     "<td>%s</td><td>%s</td></tr>\r\n",
                                     caller, called, clock, get_account_name(cdri.get(row, column::e).to_int()), ivr,
                                     ring, duration_text(record_seconds(row, column::dt)),
                                     duration_text(record_seconds(row, column::dh))));
    } else {
        day.calls.append(str::format("<tr><td class=\"cText\">%s</td><td class=\"cText\">%s</td><td class=\"cText\">"
                                     "%s</td><td class=\"cText\"></td><td class=\"cText\">%s</td><td class=\"cText\">"
                                     "%s</td></tr>\r\n",
                                     caller, called, clock, ivr, ring));
    }
}

// An unanswered record raises the total and its reason counter and leaves the time sums alone;
// that keeps the sums in step with the answered count they are later divided by.
void count_record(queue_day& day, int row)
{
    day.total_calls++;
    if (!acd_record_answered(row)) {
        day.reasons[cdri.get(row, column::r)]++;
        return;
    }
    int talk = record_seconds(row, column::dt), hold = record_seconds(row, column::dh);
    day.ivr += record_seconds(row, column::di);
    day.ring += record_seconds(row, column::dr);
    day.talk += talk;
    day.hold += hold;
    day.answered++;
    if (talk > 0)
        day.talked++;
    agent_day& agent = day.agents[cdri.get(row, column::e).to_int()];
    agent.calls++;
    agent.talk += talk;
    agent.hold += hold;
}

// The queue's agents and escalation agents, resolved in its domain, get an
// entry even without calls; the walk stops at the first empty field.
void add_configured_agents(queue_day& day, int queue_account_id, int domain_id)
{
    int row = acd_queue_row(queue_account_id);
    str all = acds.get(row, column::all_agents), escalation = acds.get(row, column::escagents);
    // The joining space goes in only when both lists have text; a leading space would make an
    // empty first field and end the walk before any agent was read.
    str names = !all.empty() && !escalation.empty() ? all + " " + escalation : all + escalation;
    str rest = names;
    while (!rest.empty()) {
        int gap = rest.find(" ");
        str name = gap < 0 ? rest : rest.substr(0, gap);
        if (name.empty())
            break;
        int account = find_account(domain_id, name, false);
        // emplace leaves an existing entry as it is, so an agent who already has calls keeps the
        // counts, and a name found in both lists is entered once.
        if (account != 0)
            day.agents.emplace(account, agent_day());
        rest = gap < 0 ? str() : rest.substr(gap + 1);
    }
}

str agent_rows(const queue_day& day, int queue_account_id, uint64_t day_start_ms)
{
    // Keyed by account name, which puts the rows in name order instead of the id order of the
    // agents map.
    std::map<str, str> rows;
    for (const auto& entry : day.agents) {
        int account = entry.first;
        // An agent id from a record may have no `users` row; it gets no line here, though its
        // calls stay in the queue's totals.
        if (!users.has_row(account))
            continue;
        const agent_day& agent = entry.second;
        str periods;
        format_agent_login_periods(periods, account, queue_account_id, day_start_ms);
        str name = get_account_name(account);
        int calls = agent.calls;
        str cells = str::format("<td class=\"cText\">%s</td><td class=\"cText\">%s</td><td class=\"cText\">%s</td>"
                                "<td class=\"cText\">%d</td><td class=\"cText\">%s</td><td class=\"cText\">%s</td>"
                                "<td class=\"cText\">%s</td><td class=\"cText\">%s</td>",
                                html_escape(name), html_escape(get_account_display_name(account)),
                                html_escape(periods), calls, duration_text(agent.talk), duration_text(agent.hold),
                                duration_text(calls == 0 ? 0 : agent.talk / calls),
                                duration_text(calls == 0 ? 0 : agent.hold / calls));
        rows.emplace(name, cells);
    }
    str out;
    for (const auto& row : rows)
        out.append(str::format("<tr>%s</tr>\r\n", row.second));
    return out;
}

int count_of(const queue_day& day, const char* reason)
{
    auto found = day.reasons.find(reason);
    return found == day.reasons.end() ? 0 : found->second;
}

}  // namespace

void build_acd_statistics(int queue_account_id, std::map<str, str>& variables, bool recent_day, bool call_rows)
{
    expect_ctrl_run_mutex();
    int domain_id = get_account_domain(queue_account_id);
    str zone = get_domain_timezone(domain_id);
    uint32_t reference = (uint32_t)(walltime_now().ms / 1000);
    // With recent_day a run at 00:10 takes 23:40 of the previous day as its reference, and so
    // reports the day that has just ended.
    if (recent_day)
        reference -= 1800;
    acd_record_time ref;
    // Besides returning the start of the day, this fills in the local date that the loop compares
    // records with, so it has to come before the loop.
    uint64_t day_start_ms = get_local_day_start(reference, zone, ref.year, ref.month, ref.day);
    variables["date"] = str::format("%d/%02d/%02d", ref.year, ref.month, ref.day);

    queue_day day;
    for (int row : acd_queue_records_newest_first(queue_account_id)) {
        acd_record_time at = acd_record_local_time(row, zone);
        int order = compare_day(at, ref, day.total_calls);
        // Records come newest first, so the first one before the day ends the walk. Those after
        // the day, possible when the reference lies before midnight, are skipped without ending
        // it.
        if (order < 0)
            break;
        if (order > 0)
            continue;
        count_record(day, row);
        if (call_rows)
            append_call_row(day, row, at, domain_id);
    }

    // Pairs of the reason text in the record and the variable it fills. A reason missing from the
    // day is still written, as 0.
    static const char* const reasons[][2] = {{"rw", "redirect_waiting"}, {"rr", "redirect_ringing"},
                                             {"hw", "hangup_waiting"},   {"hr", "hangup_ringing"},
                                             {"user", "user_interaction"}, {"soap", "reason_soap"}};
    int not_completed = 0;
    for (const auto& reason : reasons) {
        int count = count_of(day, reason[0]);
        variables[reason[1]] = str(count, 0);
        // "soap" gets its own counter but does not reduce total_completed: 20 calls with 3 "rw", 2
        // "hr" and 1 "soap" give 20 - 5 = 15.
        if (str(reason[0]) != "soap")
            not_completed += count;
    }
    variables["total_ivr"] = duration_text(day.ivr);
    variables["total_ring"] = duration_text(day.ring);
    variables["total_talk"] = duration_text(day.talk);
    variables["total_hold"] = duration_text(day.hold);
    variables["avg_ivr"] = duration_text(day.answered == 0 ? 0 : day.ivr / day.answered);
    variables["avg_ring"] = duration_text(day.answered == 0 ? 0 : day.ring / day.answered);
    // Talk and hold are averaged over the calls with talk time, waiting and ringing over the
    // answered ones: 600 seconds of talk in 5 answered calls, 4 of them with talk, give 150
    // seconds.
    variables["avg_talk"] = duration_text(day.talked == 0 ? 0 : day.talk / day.talked);
    variables["avg_hold"] = duration_text(day.talked == 0 ? 0 : day.hold / day.talked);
    variables["total_calls"] = str(day.total_calls, 0);
    variables["total_completed"] = str(day.total_calls - not_completed, 0);
    if (call_rows)
        variables["calls"] = day.calls;

    // Must follow the reading of the records and precede agent_rows, which prints whatever the map
    // holds.
    add_configured_agents(day, queue_account_id, domain_id);
    variables["agents"] = agent_rows(day, queue_account_id, day_start_ms);
}

void format_agent_login_periods(str& out_text, int agent_account_id, int queue_account_id, uint64_t day_start_ms)
{
    out_text = str();
    // Signed, so that times before the start of the day can be compared and subtracted without
    // wrapping.
    int64_t day_start = (int64_t)day_start_ms;
    int64_t day_end = day_start + (int64_t)seconds_per_day * 1000;
    int64_t now = (int64_t)walltime_now().ms;
    int first = seconds_per_day, last = 0, worked = 0;
    str pieces;
    for (int row : agent_login_rows(agent_account_id, queue_account_id)) {
        str begun = login.get(row, column::s), ended = login.get(row, column::n);
        // A row without a start, as record_agent_login writes for a logout with no earlier row,
        // counts from midnight.
        int start = 0;
        if (!begun.empty()) {
            walltime at;
            at.from_text(begun);
            if ((int64_t)at.ms < day_start || (int64_t)at.ms >= day_end)
                continue;
            start = (int)(((int64_t)at.ms - day_start) / 1000);
        }
        bool open = ended.empty();
        int end = seconds_per_day;
        if (open) {
            end = (int)((now - day_start) / 1000);
        } else {
            walltime at;
            at.from_text(ended);
            // A period begun on this day and ended after it keeps the preset end of 86400 seconds
            // and prints as 24:00.
            if ((int64_t)at.ms >= day_start && (int64_t)at.ms < day_end)
                end = (int)(((int64_t)at.ms - day_start) / 1000);
        }
        first = std::min(first, start);
        last = std::max(last, end);
        worked += end - start;
        // Clock times are rounded to the nearest minute: 09:00:40 is 32440 seconds, (32440 + 30) /
        // 60 = 541 minutes, printed as 09:01.
        int from = (start + 30) / 60, to = (end + 30) / 60;
        const char* gap = pieces.empty() ? "" : " ";
        if (open)
            pieces.append(str::format("%s%02d:%02d-", gap, from / 60, from % 60));
        else
            pieces.append(str::format("%s%02d:%02d-%02d:%02d", gap, from / 60, from % 60, to / 60, to % 60));
    }
    // With no period taken, first is still 86400 and last 0, so the text stays empty.
    if (first >= last)
        return;
    // The span runs from the earliest start to the latest end, breaks included, while worked adds
    // up the periods. 09:00-12:00 and 13:00-17:00 end in "(07:00 / 08:00)".
    int span = (last + 30) / 60 - (first + 30) / 60;
    out_text = str::format("%s (%02d:%02d / %02d:%02d)", pieces, (worked + 30) / 3600, (worked + 30) / 60 % 60,
                           span / 60, span % 60);
}
