// apis/csta_sessions.cpp -- CSTA application sessions (see the header).
#include "apis/csta_sessions.h"

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/domains.h"
#include "apis/csta_frames.h"
#include "db/column_names.h"
#include "net/access_list.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "security/secret_compare.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "web/connection_events.h"
#include "web/http_request.h"

// Functions here hand out pointers into this map. Adding or removing other sessions does not move
// an entry, but a pointer dies with its own entry, so keep none after releasing ctrl_run_mutex:
// the expiry may run next.
std::map<str, csta_session> csta_sessions;

csta_session* find_csta_session(const str& id)
{
    expect_ctrl_run_mutex();
    if (id.empty())
        return nullptr;
    auto it = csta_sessions.find(id);
    return it == csta_sessions.end() ? nullptr : &it->second;
}

// A connection keeps its session id after the session has ended, so the id is looked up anew each
// time. The serial must match as well, so an id alone does not make a connection the owner of a
// session.
csta_session* connection_csta_session(const http_request& request)
{
    csta_session* session = find_csta_session(request.csta_session);
    return session != nullptr && session->connection == request.serial ? session : nullptr;
}

int csta_session_duration(const str& requested)
{
    int limit = get_setting_int(setting_nat_tcp);
    if (requested.empty())
        return limit;
    int seconds = requested.to_int();
    // With nat_tcp at 120, an empty text gives 120, "300" gives 120 and "45" gives 45.
    return seconds > limit ? limit : seconds;
}

// The callback carries the id and not a pointer, so a late call for a session already gone finds
// nothing and is merely logged. Start and reset both come through here, the reset setting the same
// timer again.
static void arm_expiry(const str& id, csta_session& session, int seconds)
{
    session.expiry.set(&http_thread_queue, rtimestamp::from_seconds(seconds), callback(csta_remove_session, id));
}

// The stored credential only counts when both it and the user name are set.
static bool login_matches(int account, const str& user, const str& password)
{
    // Account 0 stands for an unknown domain or user. An account of another kind than an extension
    // is refused before its fields are read.
    if (user.empty() || account == 0 || !is_extension_account(account))
        return false;
    str stored = get_extension_field(account, column::web_pass);
    // An extension with no web_pass set cannot log in, not even with an empty password.
    return !stored.empty() && secrets_equal(password, stored);
}

// Logs a client in and opens its session: find the account, check the credential, register the
// attempt, store the session, arm its expiry, then tie it to the connection. The reply repeats the
// invoke id of the request.
str csta_start_application_session(http_request& request, const str& header, const str& content)
{
    expect_ctrl_run_mutex();
    std::map<str, str> parameters;
    csta_read_parameters(content, parameters);
    str user = csta_parameter(parameters, "username");
    str domain_name = csta_parameter(parameters, "domain");
    str application = csta_parameter(parameters, "applicationid");
    str requested = csta_parameter(parameters, "requestedsessionduration");
    str invoke_id = csta_invoke_id(header);
    if (log_enabled(3, 8))
        log_message(3, 8, str::format("CSTA: StartApplicaitonSession Request from %s@%s, App id=%s, invoke id=%s, "
                                      "timeout=%s", user, domain_name, application, invoke_id, requested),
                    str::null);
    int domain = find_domain(domain_name);
    // Domain 0 means the name was not found; the account then stays 0 and login_matches refuses
    // it. An unknown domain, an unknown user and a wrong password thus share one path and one
    // reply.
    int account = domain == 0 ? 0 : find_account(domain, user, false);
    if (!login_matches(account, user, csta_parameter(parameters, "password"))) {
        if (log_enabled(3, 5))
            log_message(3, 5, str::format("CSTA: StartApplicaitonSession Request failed for %s@%s, App id=%s, "
                                          "invoke id=%s, timeout=%s", user, domain_name, application, invoke_id,
                                          requested), str::null);
        // Failures and successes are both registered under the peer address, the same address
        // csta_request checks against the access list before it serves a request.
        register_access_attempt(rtimestamp::now(), request.peer_address(), false, str("csta"));
        return csta_error_reply_frame(header, "serverResourcesBusy");
    }
    register_access_attempt(rtimestamp::now(), request.peer_address(), true, str("csta"));
    str id = random_string(20);
    int seconds = csta_session_duration(requested);
    // The index operator creates the entry, and the reference stays valid while the fields are
    // filled and the timer is armed.
    csta_session& session = csta_sessions[id];
    session.domain = domain;
    session.account = account;
    session.login_name = user;
    session.connection = request.serial;
    arm_expiry(id, session, seconds);
    // Its thread polls the queue from now on, so events reach this connection.
    request.event_queue();
    // A second login on the same connection replaces this id. The earlier session stays in the map
    // until it expires or is stopped, and its events still reach the connection through the
    // serial, but requests are then judged by the newer one.
    request.csta_session = id;
    // The duration sent back is the one in force after the cap, so the client can tell when to
    // reset the timer. A request for 300 seconds with nat_tcp at 120 is answered with 120.
    return csta_frame(invoke_id,
                      str::format("%s<StartApplicationSessionPosResponse xmlns=\"%s\"><sessionID>%s</sessionID>"
                                  "<actualProtocolVersion>%s</actualProtocolVersion><actualSessionDuration>%d"
                                  "</actualSessionDuration></StartApplicationSessionPosResponse>",
                                  csta_declaration, csta_session_namespace, id, csta_ed4_namespace, seconds));
}

// The parameters of a request naming a session, and its log line (the
// pattern takes the invoke id and the session id).
static str read_session_request(const str& header, const str& content, const char* pattern,
                                std::map<str, str>& parameters)
{
    expect_ctrl_run_mutex();
    csta_read_parameters(content, parameters);
    str id = csta_parameter(parameters, "sessionid");
    if (log_enabled(3, 8))
        log_message(3, 8, str::format(pattern, csta_invoke_id(header), id), str::null);
    return id;
}

str csta_stop_application_session(const str& header, const str& content)
{
    std::map<str, str> parameters;
    str id = read_session_request(header, content, "CSTA: StopApplicaitonSession Request from invoke id=%s, session id%s",
                                  parameters);
    // The result is not checked: an id that names no session is logged there, and the client gets
    // the positive reply all the same.
    csta_remove_session(id);
    return csta_frame(csta_invoke_id(header),
                      str::format("%s<StopApplicationSessionPosResponse xmlns=\"%s\"/>", csta_declaration,
                                  csta_session_namespace));
}

str csta_reset_application_session_timer(const str& header, const str& content)
{
    std::map<str, str> parameters;
    str id = read_session_request(header, content,
                                  "CSTA: ResetApplicationSessionTimer Request from invoke id=%s, session id=%s",
                                  parameters);
    csta_session* session = find_csta_session(id);
    // Unlike a stop, a reset of an unknown or expired session is an error, which tells the client
    // to log in again.
    if (session == nullptr)
        return csta_error_reply_frame(header, "invalidSessionID");
    // The new duration is worked out afresh from this request and not added to the time left;
    // without a requested value it is nat_tcp, whatever the login asked for.
    int seconds = csta_session_duration(csta_parameter(parameters, "requestedsessionduration"));
    arm_expiry(id, *session, seconds);
    return csta_frame(csta_invoke_id(header),
                      str::format("%s<ResetApplicationSessionTimerPosResponse xmlns=\"%s\"><actualSessionDuration>"
                                  "%d</actualSessionDuration></ResetApplicationSessionTimerPosResponse>",
                                  csta_declaration, csta_session_namespace, seconds));
}

void csta_remove_session(const str& id)
{
    expect_ctrl_run_mutex();
    if (log_enabled(5, 8))
        log_message(5, 8, str::format("CSTA: Remove HTTP session %s", id), str::null);
    auto it = id.empty() ? csta_sessions.end() : csta_sessions.find(id);
    if (it == csta_sessions.end()) {
        if (log_enabled(3, 8))
            log_message(3, 8, str::format("CSTA: Invalid session id=%s", id), str::null);
        return;
    }
    // Erasing destroys the session's timer with it. When the expiry calls, the id may belong to
    // the callback that timer holds, so do not use it after this line. Monitors of the session are
    // not removed here; csta_find_monitor prefers those whose session still lives.
    csta_sessions.erase(it);
}

void csta_send_event(const str& session_id, const str& frame)
{
    expect_ctrl_run_mutex();
    csta_session* session = find_csta_session(session_id);
    // Both a missing session and a connection that no longer takes the event end in the log line
    // below. The caller is not told, and the frame is not kept for later.
    if (session != nullptr && post_connection_event(session->connection, frame))
        return;
    // The first 8 bytes are the binary frame header, zero bytes included, so only the XML is
    // logged.
    if (log_enabled(3, 5))
        log_message(3, 5, str::format("CSTA: Invalid or no session to send event %s", frame.substr(8)), str::null);
}

void csta_clear_sessions()
{
    expect_ctrl_run_mutex();
    csta_sessions.clear();
}
