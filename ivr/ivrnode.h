// ivr/ivrnode.h -- the call script of IVR-node accounts: the node answers
// with its announcement, collects the caller's keys (and the markers "E" at
// the end of the announcement and "T" when the input timer runs out) and
// tries its match patterns after each one; a result is routed as a number,
// run as a local action list, or posted to an outside application as
// IVRInput, whose IVROutput answer names the destination.
// Owns:    nothing beyond one script object's copies of the call object's
//          columns (calls/call_script.h): `is`, `if` and `i1`.
// Lock:    ctrl_run_mutex, held for the whole life of a script object (the
//          answer of the outside application too: it comes on the HTTP
//          worker under that lock).
// Runs on: the application threads (the dispatchers of the call events, the
//          HTTP client's completions).
//
// The state word (`is`) is "announcement" once the node answered; `if` holds
// the announcement's files still to play; `i1` the input so far.
#pragma once

#include "calls/call_script.h"
#include "calls/ivrnode_script_hooks.h"
#include "runtime/str.h"

class ivrnode : public call_script {
public:
    // leg 0: the call object's `leg`. A call object without a row is taken
    // as handed on (call 0): no method does anything.
    explicit ivrnode(int call_object_id, int leg_id = 0);

    // Entry of a call: the initial matches, else the announcement.
    void on_route();
    // One input character (a key or a marker).
    void on_dtmf(const str& text);
    // The leg's timer report: "ivrto" feeds its second argument as input.
    void on_timeout(const str& first, const str& second);
    // The prompt ended: the next one, or the list again and the marker "E".
    void on_eof();
    // Hands a result on: routed (empty target), run as an action list, or
    // posted to the node's `soap_uri` (ask true; ask false: no target).
    void submit_input(const str& input, bool ask);

    int node_account() const { return node_id; }

private:
    str node_cell(const char* column) const;
    bool initial_match(const str& text, const str& patterns);
    bool play_next_prompt();
    void stop_announcement();
    void start_input_timer();
    void hangup_busy();
    void route_to(const str& destination);
    void run_actions(const str& target, const str& input);
    void post_input(const str& target, const str& input);

    str call_id;
    int& call = call_object;
    int leg;
    int node_id;
    int account_row;
    str& input = values[0];
    str& prompts = prompt;
};

// Completion of the IVRInput request: ident is "<call object> <node
// account>". Routes the call to the answer's destination, or hangs it up
// with 486 after a line at level 4 that names the failed POST and its reason;
// an answer for a call the node no longer runs is dropped.
void ivrnode_web_callback(const str& ident, const str& host, const str& path, int code, const str& body,
                          const str& content_type);

// The entries of calls/ivrnode_script_hooks.h.
ivrnode_script_hooks ivrnode_script_entries();
