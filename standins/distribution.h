// standins/distribution.h -- stand-in for call distribution (distribution/)
// until it lands: agents logging into and out of the ACD queues of their
// domain, and the ACD, paging and park-orbit scripts in their real
// shape (built from a call object, columns written back) with bodies that log
// their call and give the default answer.
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: the application threads.
#pragma once

#include <vector>

#include "calls/call_script.h"
#include "calls/event_records.h"
#include "runtime/str.h"

// The paging account starts its next queued recorded page when none is being
// set up.
void page_recorded_message(int account_id);

// Logs the agent into (out of) every ACD queue of its domain that lists it.
void acd_agent_login_all(int account_id);
void acd_agent_logout_all(int account_id);
// Logs the agent into (out of) one queue. The stand-ins append "login A Q"
// or "logout A Q" (account, queue; queue 0 for the _all forms) to
// acd_agent_standin_calls, for the tests of the callers.
void acd_agent_login(int account_id, int queue_account_id);
void acd_agent_logout(int account_id, int queue_account_id);
extern std::vector<str> acd_agent_standin_calls;
// Records a login or logout ("login", "logout") with the reason for every ACD
// queue of the account's domain in the table `login`.
void record_agent_login_all(int account_id, const str& reason, const str& action);

// The phone directory document of the calls waiting in the ACD queue
// (stand-in: a fixed document naming the queue).
str build_acd_call_directory_xml(int domain_id, int acd_account_id);

// Parks the account's call (its leg) on the orbit named by the text, or on a
// free one: non-zero when parked. The stand-in records the call with its
// arguments and answers park_call_standin_answer (0 unless a test sets it).
int park_call(int account_id, int leg, const str& orbit);
extern int park_call_standin_answer;

// The script of ACD queues.
class acd : public call_script {
public:
    explicit acd(int call_object_id) : call_script(call_object_id) {}
    void on_route();
    void on_ringing(const dialog_response_event& response);
    // False when the call is already connected, else true.
    bool on_connected(const dialog_response_event& response);
    void on_failed(int code, const dialog_response_event& response);
    // Statistics, the next caller, the end of the queue's call.
    void on_hangup(bool primary);
    void on_dtmf(const str& key);
    void on_timeout(const str& first, const str& second);
    // True while the script's state word is "connected" (stand-in: true).
    bool on_hold(bool primary);
    // The queue's music-on-hold source (stand-in: the domain's).
    str music_on_hold();
    void on_eof();
    // The queue offers its next waiting caller to the agent that is now free.
    void serve_next_call();
};

// The script of paging and intercom groups.
class hoot : public call_script {
public:
    explicit hoot(int call_object_id) : call_script(call_object_id) {}
    void on_route();
    void on_ringing(const dialog_response_event& response);
    void on_connected(const dialog_response_event& response);
    void on_failed(int code, const dialog_response_event& response);
    void on_hangup(bool primary);
    void on_timeout(const str& first, const str& second);
    // Always false: a page is never put on hold.
    bool on_hold(bool primary);
    void on_eof();
    // A leg (row id) other than the primary one ended a playback.
    void on_leg_eof(int leg);
};

// The script of park orbits.
class orbit : public call_script {
public:
    explicit orbit(int call_object_id) : call_script(call_object_id) {}
    void on_route();
    void on_hangup();
    void on_dtmf(const str& key);
    void on_timeout(const str& first, const str& second);
    void on_eof();
};

// The ringing leg of the named account that the account may pick up (flag:
// directed pickup), or any such leg; 0 when none (the stand-ins: always 0).
int pickup_directed(int account_id, int new_leg, const str& target_name, int flag);
int pickup_undirected(int account_id, int new_leg);
// The call object parked on the named orbit (or the account's orbits); 0
// when none (the stand-in: always 0).
int find_parked_call(int account_id, int leg, const str& orbit_name);

// Whether the space-separated `agents` list of the ACD queue account names
// the account.
bool acd_lists_agent(int account_id, int queue_account_id);
// Whether some ACD queue of the account's domain lists it as agent.
bool is_acd_agent(int account_id);
