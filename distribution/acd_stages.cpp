// distribution/acd_stages.cpp -- the stages of a queue call: which call is at
// the head, which agents are free for it, which of them a stage rings and
// how (see the header).
#include <algorithm>
#include <climits>
#include <map>
#include <set>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "calls/call_resources.h"
#include "calls/call_segments.h"
#include "calls/command_builders.h"
#include "calls/ring_registrations.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "distribution/acd.h"
#include "distribution/acd_agents.h"
#include "distribution/acd_queues.h"
#include "distribution/acd_status.h"
#include "distribution/group_member_from.h"
#include "ivr/attendant.h"
#include "ivr/extension_helpers.h"
#include "registrar/presence_publishing.h"
#include "registrar/registration_lookups.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "runtime/random.h"
#include "runtime/time.h"
#include "trunkcalls/outbound_call.h"

namespace {

template <typename... args_t>
void stage_log(int level, const args_t&... args)
{
    log_at(3, level, args...);
}

// Two blank-separated lists joined, trimmed and split.
std::vector<str> joined_names(const str& first, const str& second)
{
    // The empty cases are handled apart so that no blank is left at either end: joining an empty
    // first list with "41" would give " 41", whose first field is empty and would end the walk at
    // once.
    str a = first.trim(' '), b = second.trim(' ');
    str all = a.empty() ? b : b.empty() ? a : str::format("%s %s", a, b);
    std::vector<str> names;
    for (int n = 0;; n++) {
        str name = all.field(n, ' ');
        if (name.empty())
            break;
        names.push_back(name);
    }
    return names;
}

// Values below 1, such as 0 or -3, give the fallback, so delays and counts built on this are at
// least 1 as long as the fallback is.
int at_least_one(const str& cell, int fallback)
{
    int value = cell.to_int();
    return value < 1 ? fallback : value;
}

// A call that is ringing agents or connected is not in this list, so acd_queued_calls leaves it
// out, and with it the count of callers ahead and the priority check between queues.
const std::vector<str>& queued_states()
{
    static const std::vector<str> words = {acd_init, acd_waiting, acd_next};
    return words;
}

}  // namespace

// Gives the configured agents whether or not they are free; acd_available_agents walks the same
// lists but keeps the free ones. The regular agents come first, then the escalation agents when
// asked for.
std::vector<int> acd_agent_list(int queue_row, int domain, bool escalation)
{
    std::vector<int> agents;
    for (const str& name : joined_names(acds.get(queue_row, column::agents),
                                        escalation ? acds.get(queue_row, column::escagents) : str())) {
        int account = find_account(domain, name, false);
        if (account == 0 || users.get(account, column::type) != "extensions") {
            stage_log(5, "Account %s is not an extension", name);
            continue;
        }
        agents.push_back(account);
    }
    return agents;
}

// `iu` narrows the rows to the queue, then type and state are checked on each. The result is in
// index order, not sorted.
std::vector<int> acd_queued_calls(int queue)
{
    std::vector<int> calls;
    for (int c : cobjs.select_rows(column::iu, str(queue, 0), INT_MAX, 0, false)) {
        str word = cobjs.get(c, column::is);
        if (cobjs.get(c, column::type) == "acd" &&
            std::find(queued_states().begin(), queued_states().end(), word) != queued_states().end())
            calls.push_back(c);
    }
    return calls;
}

// The tests run in order and the first one that fails decides; each refusal is logged with its
// reason. Nothing is changed, so it can be asked for any call at any time.
bool acd_agent_available(int call_object, int queue_row, const str& name, int agent, int recovery_seconds)
{
    if (extension_is_dnd(agent, 0)) {
        stage_log(8, "ACD: Extension %s is on DND", name);
        return false;
    }
    // Registrations are looked up on the redirect target, the same account that ring_agents rings,
    // so that both agree on which phones count.
    if (find_subscriptions(redirect_target_account(agent), str()).empty()) {
        stage_log(8, "ACD: Extension %s has no registrations", name);
        return false;
    }
    // Any leg of the agent blocks the call unless the queue has multicall "true" and the agent's
    // `cw` is not "false"; an empty `cw` lets the call through.
    std::vector<int> agent_legs = legs.select_rows(column::ext, str(agent, 0), INT_MAX, 0, false);
    if (!agent_legs.empty()) {
        if (acds.get(queue_row, column::multicall) != "true") {
            stage_log(8, "ACD: Extension %s has another call", name);
            return false;
        }
        if (get_extension_field(agent, column::cw) == "false") {
            stage_log(8, "ACD: Extension %s has call waiting disabled", name);
            return false;
        }
        // Stages repeat on a timer while a call rings, so without this test a multicall agent
        // would be rung again for the same call at each stage.
        for (int l : agent_legs)
            if (legs.get(l, column::ref).to_int() == call_object && legs.get(l, column::state) == "alerting") {
                stage_log(8, "ACD: Extension %s is already in the alerting state for this call %d", name, call_object);
                return false;
            }
    }
    str avail = get_extension_field(agent, column::avail);
    // `avail` holds a hexadecimal time in nanoseconds. With a recovery of 5 seconds, an agent
    // stamped 3 seconds ago is refused and one stamped 5 seconds ago passes. A stamp ahead of the
    // clock gives a negative difference and is refused as well. The cast comes before the
    // multiplication to keep it in 64 bits.
    if (!avail.empty()) {
        int64_t since = (int64_t)u64_from_hex(avail);
        int64_t now = rtimestamp::now().ns;
        if (now - since < (int64_t)recovery_seconds * 1000000000LL) {
            stage_log(8, "ACD: Extension %s is in recovery time", name);
            return false;
        }
    }
    // A queue with priority 0 takes no part in the ranking: it yields to no other queue, and the
    // loop below skips it when another queue asks.
    int prio = acds.get(queue_row, column::prio).to_int();
    if (prio == 0)
        return true;
    int domain = get_account_domain(agent);
    for (int other : domain_acd_queues(domain)) {
        int other_row = acd_queue_row(other);
        if (other_row == 0 || other_row == queue_row)
            continue;
        int other_prio = acds.get(other_row, column::prio).to_int();
        // The lower number wins. An agent asked for by a queue of priority 2 is held back when a
        // queue of priority 1 also lists the agent and has calls queued; queues of equal priority
        // do not hold each other back.
        if (other_prio != 0 && other_prio < prio && acd_lists_agent(agent, other) && !acd_queued_calls(other).empty()) {
            stage_log(8, "ACD: Free agent %s is not selected becasue a higher priority Q has calls "
                      "waiting for it",
                      name);
            return false;
        }
    }
    return true;
}

std::vector<int> acd_available_agents(int call_object, int queue, int domain, bool escalation)
{
    int row = acd_queue_row(queue);
    int recovery = at_least_one(acds.get(row, column::recover_time), 5);
    std::vector<int> available;
    for (const str& name : joined_names(acds.get(row, column::agents), escalation ? acds.get(row, column::escagents) : str())) {
        int account = find_account(domain, name, false);
        if (account == 0 || users.get(account, column::type) != "extensions") {
            stage_log(5, "Account %s is not an extension", name);
            continue;
        }
        if (acd_agent_available(call_object, row, name, account, recovery))
            available.push_back(account);
    }
    return available;
}

// The number to ring is the part of speed_limit before the slash, so "3/10" gives 3, and it is at
// least 1. Any algorithm other than "idle" and "list" picks at random.
std::vector<int> acd::select_agents(const std::vector<int>& available) const
{
    int n = at_least_one(acds.get(queue_row, column::speed_limit).field(0, '/'), 1);
    str algorithm = acds.get(queue_row, column::algorithm);
    auto is_available = [&](int a) { return std::find(available.begin(), available.end(), a) != available.end(); };
    std::vector<int> order;
    if (algorithm == "idle") {
        // `usage` runs from the longest unused agent to the latest used, because
        // acd_note_agent_use appends at the end. Ids that are not available now are passed over.
        for (const str& id : joined_names(acds.get(queue_row, column::usage), str())) {
            int a = id.to_int();
            if (a > 0 && is_available(a) && std::find(order.begin(), order.end(), a) == order.end())
                order.push_back(a);
        }
        // Agents missing from `usage` go to the front, ahead of those with a recorded use. Each
        // goes before the last one: with 9 in `usage` and 7 and 8 not, the order becomes 8, 7, 9.
        for (int a : available)
            if (std::find(order.begin(), order.end(), a) == order.end())
                order.insert(order.begin(), a);
    } else if (algorithm == "list") {
        // The configured order decides. Escalation names are always walked, but before escalation
        // they are normally not in the available list and so drop out.
        for (const str& name : joined_names(acds.get(queue_row, column::all_agents), acds.get(queue_row, column::escagents))) {
            if ((int)order.size() >= n)
                break;
            int a = find_account(domain, name, false);
            if (a == 0) {
                stage_log(3, "ACD: User %s not found", name);
                continue;
            }
            if (is_available(a))
                order.push_back(a);
        }
    } else {
        // Each agent gets a random key and the map sorts by key, which shuffles them. A key
        // already taken is drawn again, since storing it would overwrite another agent.
        std::map<int, int> keyed;
        for (int a : available) {
            int key = random_int();
            while (keyed.count(key) != 0)
                key = random_int();
            keyed[key] = a;
        }
        for (const auto& k : keyed)
            order.push_back(k.second);
    }
    if ((int)order.size() > n)
        order.resize(n);
    return order;
}

// Returns how many agents had registrations rung. Calls placed to cell phones do not add to it, so
// next_stage does not treat a stage that reached only cells as ringing.
int acd::ring_agents(const std::vector<int>& selected)
{
    bool secure = legs.get(leg, column::sec) == "true";
    str melody = acds.get(queue_row, column::melody);
    str from = group_member_from(call, acds.get(queue_row, column::display), acds.get(queue_row, column::from_header));
    str to = cobjs.get(call, column::to);
    int rung = 0;
    for (int a : selected) {
        if (!extension_has_free_line(a, true, false)) {
            stage_log(8, "Agent %s can not have more calls", get_account_name(a));
            continue;
        }
        std::set<int> found = find_subscriptions(redirect_target_account(a), str());
        if (!found.empty()) {
            std::vector<int> registrations(found.begin(), found.end());
            ring_registrations(registrations, call, leg, from, to, 0, a, secure, melody, str(), false);
            rung++;
        }
        if (get_extension_field(a, column::cell_acd) == "true" && extension_cell_active(a)) {
            int started = 0;
            for (int row : cells.select_rows(column::user, str(a, 0), INT_MAX, 0, false)) {
                int placed = 0;
                if (start_outbound_call(placed, call, leg, queue, cells.get(row, column::number),
                                        get_extension_field(a, column::cell_conn), INT_MIN) != outbound_placed ||
                    placed == 0)
                    continue;
                // The leg is tied to the agent through `ext`, which is how acd_agent_available
                // finds it and sees the agent as busy.
                legs.set(placed, column::ext, str(a, 0), true, true);
                started++;
            }
            if (started > 0)
                update_account_blf(a, 0);
        }
    }
    return rung;
}

// Runs one stage for the call and arms the timer for the next: check the limit of connected calls,
// find free agents, pick some, ring them and move the state on. ending_call is a call about to
// close that must not count against the limit, or 0.
void acd::next_stage(int ending_call)
{
    str queue_name = get_account_name(queue);
    walltime segment_start;
    segment_start.from_text(cobjs.get(call, column::ss));
    int64_t seconds = (int64_t)(walltime_now().ms - segment_start.ms) / 1000;
    // Escalation starts once the whole seconds waited exceed esctime: with 30 it is still off at
    // 30 and on at 31.
    bool escalation = seconds > acds.get(queue_row, column::esctime).to_int();
    int delay = at_least_one(acds.get(queue_row, column::delay), 5);
    str maxcall = acds.get(queue_row, column::maxcall);
    if (!maxcall.empty()) {
        // With maxcall 2 and two connected calls, one of them ending_call, the count is 1 and the
        // stage goes on.
        int connected = 0;
        for (int c : cobjs.select_rows(column::iu, str(queue, 0), INT_MAX, 0, false))
            if (c != ending_call && cobjs.get(c, column::state) == c_connected)
                connected++;
        // No next_stage timer is armed on this path, so the call moves on when a stage is started
        // again, for instance by acd_offer_next_call as another call ends.
        if (connected >= maxcall.to_int())
            return;
    }
    std::vector<int> available = acd_available_agents(call, queue, domain, escalation);
    bool rang = false;
    if (available.empty()) {
        stage_log(7, "ACD: Next stage in %s has no agents available", queue_name);
    } else {
        std::vector<int> selected = select_agents(available);
        str selected_names;
        format_agent_list(selected_names, selected);
        stage_log(7, "ACD: Next stage in %s has %d agents available, %s selected", queue_name,
                  (int)available.size(), selected_names);
        int n = ring_agents(selected);
        // Only the first stage that rings comes in here. Later stages may ring more agents, but
        // the "user" timeout and the ringback are not started over.
        if (n > 0 && (state == acd_waiting || state == acd_next)) {
            rang = true;
            str timeout = acds.get(queue_row, column::timeout);
            bool ringback = acds.get(queue_row, column::ringback) != "false";
            if (timeout.is_number())
                arm("user", timeout.to_int() * 1000);
            // Ringback takes the place of the music, so the announcement timers are dealt with
            // under the same setting that makes announcements_paused hold while ringing.
            if (ringback) {
                sns_set_dialog_timeout(call_id, str(), "mute", str());
                sns_set_dialog_timeout(call_id, str(), "prompt", str());
            }
            set_state(acd_ringing_state);
            if (ringback) {
                sns_set_moh_file(call_id, str(), 0, -512);
                play(ringback_file(queue), true);
            }
            write_state_now();
            update_account_blf(queue, 0);
        }
    }
    // When no registration rang, a waiting call becomes acd_next and so holds the head of the
    // queue, since acd_next_call then offers no other. A call already ringing from an earlier
    // stage keeps its state.
    if (!rang && state != acd_ringing_state && state != acd_next) {
        set_state(acd_next);
        cobjs.set(call, column::is, state, false, false);
        write_back();
        update_account_blf(queue, 0);
    }
    // Armed whether or not anyone was rung, so agents who become free later are found; a delay of
    // 5 gives 5000 ms.
    arm("next_stage", delay * 1000);
}

// Picks the waiting call to serve next, or 0 when none waits or another call already holds the
// head. left_out is treated as if it were not in the queue.
int acd_next_call(int queue, int left_out)
{
    std::vector<int> rows = cobjs.select_rows(column::iu, str(queue, 0), INT_MAX, 0, false);
    for (const str& word : {acd_next, acd_ringing_state})
        for (int c : rows)
            if (cobjs.get(c, column::is) == word) {
                if (c != left_out)
                    return 0;
                // A hit on left_out ends the search for this state only; the other state is still
                // looked for.
                break;
            }
    int row = acd_queue_row(queue);
    int domain = get_account_domain(queue);
    bool same = acds.get(row, column::policy) == "same";
    // Keyed by (`ss`, row id): calls that reached the queue in the same
    // millisecond all get their turn.
    std::map<std::pair<uint64_t, int>, int> all, preferred;
    for (int c : rows) {
        if (c == left_out || cobjs.get(c, column::is) != acd_waiting)
            continue;
        walltime ss;
        ss.from_text(cobjs.get(c, column::ss));
        // The map sorts by time and then by row id, so its first entry is the longest waiting
        // call; of rows 12 and 9 with the same `ss`, 9 goes first.
        all[{ss.ms, c}] = c;
        if (!same)
            continue;
        int entry = cobjs.get(c, column::i4).to_int();
        str name = entry != 0 ? adrbook.get(entry, column::agent) : str();
        int agent = name.empty() ? 0 : find_account(domain, name, false);
        if (agent == 0)
            continue;
        // Asked without escalation, so a caller's own agent counts only when found among the
        // queue's regular agents and free now.
        std::vector<int> free = acd_available_agents(c, queue, domain, false);
        if (std::find(free.begin(), free.end(), agent) != free.end())
            preferred[{ss.ms, c}] = c;
    }
    // A call whose own agent is free may overtake an older one: with A waiting since 1000 and B
    // since 2000, B goes first if only B has such an agent.
    if (!preferred.empty())
        return preferred.begin()->second;
    return all.empty() ? 0 : all.begin()->second;
}

// left_out is skipped in the choice either way, but it is left out of the maxcall count only when
// it is ending; a call that stays connected still takes up a place.
void acd_offer_next_call(int queue, int left_out, bool left_out_ending)
{
    int c = acd_next_call(queue, left_out);
    if (c == 0)
        return;
    acd script(c);
    script.next_stage(left_out_ending ? left_out : 0);
}

// Moves the agent to the end of `usage` and keeps each agent there once: "12 15 18" becomes "12 18
// 15" after 15 is used. The "idle" choice in select_agents depends on this order.
void acd_note_agent_use(int queue_row, int agent)
{
    str usage;
    for (const str& id : joined_names(acds.get(queue_row, column::usage), str()))
        if (id.to_int() != agent)
            usage = usage.empty() ? id : str::format("%s %s", usage, id);
    str mine(agent, 0);
    usage = usage.empty() ? mine : str::format("%s %s", usage, mine);
    acds.set(queue_row, column::usage, usage, true, true);
}
