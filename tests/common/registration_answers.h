// tests/common/registration_answers.h -- the application's answers to the
// registration store, played in process for daemons and programs without a
// bus application: the policy of the account named by the To user of a
// registration (any other user is not found), and the acceptance of every
// reported binding with the expiry asked. Each answer goes on the SIP worker's
// queue at once, so it runs after the question's caller returned, as the
// application's would. Install before the threads run; answers run with
// srv_run_mutex held.
#pragma once

#include <list>
#include <map>

#include "registrar/register_handling.h"
#include "runtime/timeout.h"

namespace registration_answers {

// Test accounts by user name.
inline std::map<str, digest_credentials> accounts;
// Timers of the answers: the list only grows (a test's few registrations).
inline std::list<timeout> answers;

inline void answer_later(const callback& answer)
{
    answers.emplace_back();
    answers.back().set(&sip_thread_queue, rtimestamp(), answer);
}

inline void give_policy(const str& call_id, const str& to)
{
    auto account = accounts.find(name_addr(to).uri().user());
    if (account == accounts.end()) {
        registration_set_policy(call_id, false, str::null, str::null, str::null, str::null, false);
        return;
    }
    const digest_credentials& c = account->second;
    registration_set_policy(call_id, true, c.trusted, c.realm, c.username, c.password, false);
}

inline void ask_policy(const str& call_id, const str&, const str& to, const str&)
{
    answer_later(callback(&give_policy, call_id, to));
}

inline void accept_binding(const str& call_id, const str& cseq, const str& expires)
{
    registration_answer(call_id, (unsigned)cseq.to_int(), 200, str::null, expires.to_int());
}

inline void report_binding(const register_request_report& r)
{
    answer_later(callback(&accept_binding, r.call_id, str((int)r.cseq, 0), r.expires));
}

} // namespace registration_answers

// Adds an account (its user name is the key) and routes the store's questions here.
inline void registration_answers_add(const digest_credentials& account)
{
    registration_answers::accounts[account.username] = account;
    register_event_test_seam.get_register_policy = registration_answers::ask_policy;
    register_event_test_seam.register_request = registration_answers::report_binding;
}
