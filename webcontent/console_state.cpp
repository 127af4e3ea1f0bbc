// webcontent/console_state.cpp -- the attendant console's full and partial
// answers (see the header).
#include "webcontent/console_state.h"

#include "db/column_names.h"
#include "runtime/time.h"
#include "web/http_sessions.h"
#include "web/long_poll_waiters.h"
#include "webcontent/console_account_blocks.h"
#include "webcontent/console_call_blocks.h"
#include "webcontent/console_watch.h"

// Answers a console's poll with either the whole state or only the updates queued for its session.
// ajax_console_state chooses: the token "start" stores the watched accounts in the session and
// builds the full state at once, while any other token waits for a change and then builds the
// partial answer. Either way the session id goes out as the response token and last_full_state is
// renewed.
void build_console_full_state(str& out, int account_id, const str& domain_id, const str& token)
{
    out += console_envelope_open;
    out += "<responseType>full</responseType>";
    if (!token.empty())
        out += "<responseToken>" + token + "</responseToken>";
    // Account 0 gets the envelope without blocks. Otherwise one map serves both the calls and the
    // extensions, so the two blocks agree on who is watched.
    if (account_id != 0) {
        watched_account_map accounts;
        collect_watched_accounts(domain_id.to_int(), account_id, accounts, column::pacusers);
        build_console_me_xml(out, domain_id, account_id);
        build_console_calls_xml(out, domain_id, accounts);
        build_console_extensions_xml(out, domain_id, accounts, true);
        build_console_conferences_xml(out, domain_id, account_id);
        build_console_queues_xml(out, domain_id, account_id);
    }
    out += console_envelope_close;
}

void build_console_partial_update(str& out, const str& session_id)
{
    out += console_envelope_open;
    out += "<responseType>partial</responseType><responseToken>" + session_id + "</responseToken>";
    // A session that no longer exists still gives a complete partial answer, just without updates.
    http_session* session = find_http_session(session_id);
    if (session != nullptr && session->notification_pending) {
        if (!session->pending_calls.empty())
            out += "<Calls>" + session->pending_calls + "</Calls>";
        if (!session->pending_extensions.empty())
            out += "<Extensions>" + session->pending_extensions + "</Extensions>";
        // Added without a wrapper, unlike the calls and extensions above, so this text must bring
        // its own elements.
        out += session->pending_orbits;
    }
    if (session != nullptr)
        session->last_full_state = rtimestamp::now();
    out += console_envelope_close;
}

bool ajax_console_state(str& out, int account_id, const str& domain_id, const str& session_id, const str& token,
                        int wait_ms)
{
    http_session* session = find_http_session(session_id);
    if (session == nullptr)
        return false;
    if (token == "start") {
        watched_account_map accounts;
        collect_watched_accounts(domain_id.to_int(), account_id, accounts, column::pacusers);
        // Clearing first lets a new start replace the earlier set. The account itself is added by
        // hand because collect_watched_accounts leaves it out.
        session->watched_accounts.clear();
        session->watched_accounts.insert(account_id);
        for (const auto& entry : accounts)
            if (entry.second != 0)
                session->watched_accounts.insert(entry.second);
        build_console_full_state(out, account_id, domain_id, session_id);
        session->last_full_state = rtimestamp::now();
        return true;
    }
    // The session pointer found above must not be used past this call, as the session may end
    // during the wait.
    if (!wait_for_state_change(wait_ms, domain_id.to_int(), session_id))
        return false;
    build_console_partial_update(out, session_id);
    return true;
}
