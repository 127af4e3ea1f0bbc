// webcontent/acd_list_answers.cpp -- the cached queue answers (see the header).
#include "webcontent/acd_list_answers.h"

#include "distribution/acd_call_lists.h"
#include "distribution/acd_statistics.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "runtime/xml.h"
#include "webcontent/ajax_envelopes.h"

namespace {

// A finished answer, envelope included, ready to be sent again as it stands.
struct cached_answer {
    rtimestamp expiry;
    str text;
};

// The map is created on the first call and lives as long as the process. It has no lock of its
// own, so each use relies on the caller holding ctrl_run_mutex.
std::map<int, cached_answer>& calls_cache()
{
    static std::map<int, cached_answer> cache;
    return cache;
}

std::map<int, cached_answer>& agents_cache()
{
    static std::map<int, cached_answer> cache;
    return cache;
}

// An entry serves while its expiry lies at least half a second ahead.
bool take_cached(std::map<int, cached_answer>& cache, int queue_id, str& text)
{
    auto entry = cache.find(queue_id);
    // A stale entry is left in place for store to overwrite. On false the caller's text is
    // untouched.
    if (entry == cache.end() || entry->second.expiry.seconds_since(rtimestamp::now()) <= 0)
        return false;
    text = entry->second.text;
    return true;
}

void store(std::map<int, cached_answer>& cache, int queue_id, const str& text, int lifetime_seconds)
{
    // The lifetime counts from here, after the answer was built, so the time spent building it
    // does not shorten it.
    rtimestamp expiry = rtimestamp::now();
    expiry += rtimestamp::from_seconds(lifetime_seconds);
    cache[queue_id] = cached_answer{expiry, text};
}

// A variable that is not set still gives its element, only empty, so the answer has the same
// elements each time.
void append_variable(str& out, const char* element, const std::map<str, str>& variables, const char* name)
{
    auto value = variables.find(name);
    out.append(str::format("<%s>%s</%s>", element, xml_escape(value == variables.end() ? str() : value->second),
                           element));
}

}

str ajax_acd_calls(int queue_id, int domain_id, const str& connected_label, const str& ringing_label,
                   const str& waiting_label)
{
    expect_ctrl_run_mutex();
    str answer;
    if (take_cached(calls_cache(), queue_id, answer))
        return answer;
    log_at(5, 9, "Web: ACD calls answer of queue %d computed", queue_id);
    str rows;
    emit_acd_current_calls(rows, domain_id, queue_id, connected_label, ringing_label, waiting_label);
    answer = list_envelope_open;
    answer.append("<Calls>");
    // The rows are HTML. Escaped, they travel as one text inside "Calls" and do not become
    // elements of the XML.
    answer.append(xml_escape(rows));
    answer.append("</Calls>");
    answer.append(list_envelope_close);
    store(calls_cache(), queue_id, answer, 5);
    return answer;
}

str ajax_acd_agents(int queue_id, std::map<str, str>& session_variables)
{
    expect_ctrl_run_mutex();
    str answer;
    // On a hit the session's variables are not refreshed; only the answer text is given, so a
    // caller must not read the statistics from the variables afterwards.
    if (take_cached(agents_cache(), queue_id, answer))
        return answer;
    log_at(5, 9, "Web: ACD agents answer of queue %d computed", queue_id);
    // Has to run before the elements are added, since they take their values from the variables it
    // fills.
    build_acd_statistics(queue_id, session_variables, false, false);
    answer = list_envelope_open;
    append_variable(answer, "RedirectWaiting", session_variables, "redirect_waiting");
    append_variable(answer, "RedirectRinging", session_variables, "redirect_ringing");
    append_variable(answer, "HangupWaiting", session_variables, "hangup_waiting");
    append_variable(answer, "HangupRinging", session_variables, "hangup_ringing");
    append_variable(answer, "UserInteraction", session_variables, "user_interaction");
    append_variable(answer, "Agents", session_variables, "agents");
    answer.append(list_envelope_close);
    // Kept twelve times as long as the calls answer, so these figures may lag behind the call rows
    // by up to a minute.
    store(agents_cache(), queue_id, answer, 60);
    return answer;
}

int ajax_acd_calls_count()
{
    // Counts expired entries too, since nothing takes them out: a queue asked for once stays in
    // the number.
    return (int)calls_cache().size();
}

int ajax_acd_agents_count()
{
    return (int)agents_cache().size();
}
