// web/http_sessions.cpp -- the web sessions (see the header).
#include "web/http_sessions.h"

#include "accounts/domains.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "runtime/timeout.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "web/http_request.h"
#include "web/long_poll_waiters.h"

// Keeps the web sessions in one map and ties the life of an entry to a timer. create_http_session
// stores a copy with its language chosen, points the request at it and arms the expiry;
// refresh_http_session pushes that expiry back, and when it fires remove_http_session erases the
// entry and wakes its waiters. The access checks below read the level and domain of the stored
// session. Map, sessions and count are used under ctrl_run_mutex.
std::map<str, http_session> http_session_map;
// Entering a session does not change this count, but removing one of type "pac" lowers it, so
// count_http_session_login must be called once for such a session.
int pac_session_count = 0;

str new_http_session_id()
{
    return random_string(20);
}

http_session* find_http_session(const str& id)
{
    expect_ctrl_run_mutex();
    if (id.empty())
        return nullptr;
    auto it = http_session_map.find(id);
    // The pointer stays valid while other sessions come and go, but not past the removal of its
    // own entry. After letting ctrl_run_mutex go, look the id up again.
    return it == http_session_map.end() ? nullptr : &it->second;
}

int http_session_timeout_seconds()
{
    int seconds = get_setting_int(setting_session_timeout);
    return seconds < 1 ? 3600 : seconds;
}

void arm_http_session_expiry(const str& id, int seconds)
{
    http_session* session = find_http_session(id);
    // The callback carries the id and not the pointer, so a timer that fires after the session was
    // removed finds nothing and does no harm.
    if (session != nullptr)
        session->expiry.set(&http_thread_queue, rtimestamp::from_seconds(seconds), callback(remove_http_session, id));
}

http_session& add_http_session(const str& id, const http_session& session, int expiry_seconds)
{
    expect_ctrl_run_mutex();
    http_session& stored = http_session_map[id];
    stored = session;
    // Cancelled first, so that the one expiry pending on this entry is the one armed next for its
    // own id.
    stored.expiry.cancel();
    arm_http_session_expiry(id, expiry_seconds);
    return stored;
}

void choose_session_language(http_session& session)
{
    str language;
    choose_web_language(get_setting(setting_languages_web), session.variable("lang"), language);
    session.variables["langsel"] = language;
}

void create_http_session(http_request& request, const http_session& session, const str& id)
{
    expect_ctrl_run_mutex();
    http_session prepared = session;
    choose_session_language(prepared);
    // The request must point at the entry in the map; the local copy is gone when this method
    // returns.
    request.session = &add_http_session(id, prepared, http_session_timeout_seconds());
    request.session_id = id;
}

void refresh_http_session(http_request& request, const str& id)
{
    expect_ctrl_run_mutex();
    if (request.session != nullptr)
        arm_http_session_expiry(id, http_session_timeout_seconds());
}

void remove_http_session(const str& id)
{
    expect_ctrl_run_mutex();
    if (log_enabled(5, 8))
        log_message(5, 8, str::format("Remove http session %s", id), str::null);
    auto it = http_session_map.find(id);
    if (it == http_session_map.end())
        return;
    count_http_session_logout(it->second.variable("type"));
    http_session_map.erase(it);
    // A woken waiter needs ctrl_run_mutex to look the session up, and by then the entry is gone:
    // wait_for_state_change returns false instead of sitting out its timeout.
    wake_session_waiters(id);
}

void count_http_session_login(const str& type)
{
    if (type == "pac")
        pac_session_count++;
}

void count_http_session_logout(const str& type)
{
    if (type == "pac")
        pac_session_count--;
}

int http_session_count()
{
    return (int)http_session_map.size();
}

bool is_system_admin_session(const http_request& request)
{
    return request.session != nullptr && request.session->level == level_system_admin;
}

bool is_system_admin_request(const http_request& request)
{
    return is_system_admin_session(request);
}

bool is_admin_session(const http_request& request)
{
    return request.session != nullptr &&
           (request.session->level == level_system_admin || request.session->level == level_domain_admin);
}

void choose_web_language(const str& languages, const str& wanted, str& out_language)
{
    str first = languages.field(0, ' ');
    // With "de en fr", wanted "fr" gives "fr", while "it" or an empty wish gives "de".
    for (int i = 0;; i++) {
        str word = languages.field(i, ' ');
        if (word.empty())
            break;
        if (word == wanted) {
            out_language = word;
            return;
        }
    }
    out_language = first;
}

bool check_domain_access(const std::map<str, str>& parameters, const http_session& session, const str& name)
{
    if (session.level == level_system_admin)
        return true;
    int own_domain = session.number("domain");
    // Domain 0 is refused here and for the row below, so a session without a domain cannot match a
    // row without one.
    if (own_domain == 0)
        return false;
    auto it = parameters.find(name);
    if (it == parameters.end())
        return false;
    table* rows = nullptr;
    const char* what = nullptr;
    if (name == "id") {
        rows = &users;
        what = "user";
    } else if (name == "trunk") {
        rows = &trunks;
        what = "trunk";
    } else if (name == "dialplan") {
        rows = &dial_plan;
        what = "dial plan";
    } else {
        return false;
    }
    int row = it->second.to_int();
    if (row == 0)
        return false;
    int row_domain = rows->get(row, column::domain).to_int();
    if (row_domain == 0)
        return false;
    if (row_domain == own_domain)
        return true;
    if (log_enabled(5, 3))
        log_message(5, 3, str::format("Warning: someone from %s trying to access %s domain %s",
                                      get_domain_name(own_domain), get_domain_name(row_domain), what), str::null);
    return false;
}
