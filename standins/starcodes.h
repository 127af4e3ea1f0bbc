// standins/starcodes.h -- stand-in for the caller scripts of star codes
// (starcodes/) until it lands: instant messages, the
// star-code script in its real shape (built from a call object,
// columns written back) with bodies that log their call.
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: main and the HTTP worker.
#pragma once

#include <vector>

#include "calls/call_script.h"
#include "calls/event_records.h"
#include "runtime/str.h"

// One SendMessage (method MESSAGE, a new Call-ID, From and To the accounts'
// name-addrs, a Subject header when the subject is not empty) to every
// current registration of the to-account, named by their Call-IDs; sent
// also when there is none. The number of registrations.
int send_instant_message(int from_account, int to_account, const str& body, const str& content_type,
                         const str& subject);

// The script of star codes dialled by an extension.
class starcode : public call_script {
public:
    explicit starcode(int call_object_id) : call_script(call_object_id) {}
    void on_route(const str& dialled, int flag);
    void on_dtmf(const str& key);
    // Always true.
    bool on_hold(bool primary);
    void on_eof();
};

// Whether the acting account's permission column (a list of patterns of
// account names, "*" all) admits the target account; an empty column gives
// default_result.
bool extension_permits(int acting_account, int target_account, const str& column, bool default_result);

// The base address of the web interface, "http://localhost" with the HTTP
// port when it is not 80 (stand-in until click-to-dial lands).
str get_pbx_base_url();
// The click-to-dial address for calling the number as the account: the base
// address, "/c2d.htm?user=" the account and "&dest=" the number, URL-encoded
// (stand-in until click-to-dial lands). The email templates pass flag 0.
str make_click_to_dial_link(int account_id, const str& number, int flag);
