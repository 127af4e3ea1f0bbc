// registrar/request_accounts.h -- the From and To accounts of a registration
// request, and the answers kept between a request's GetRegisterPolicy and
// its RegisterRequest, which name the same From and To.
// Owns:    the kept answers (the latest request_accounts_kept_count look-ups).
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the HTTP worker (the drain of ctrl_queue).
//
// A kept answer is used again only while none of the tables a look-up reads
// (`users`, `user_alias`, `domain_alias`, `domains`) has changed since it was
// found: each is stamped with their change counts.
#pragma once

#include <cstdint>

#include "runtime/str.h"

struct request_accounts {
    bool from_found = false;
    int from_account = 0;
    int from_domain = 0;
    bool to_found = false;
    int to_account = 0;
    int to_domain = 0;
    str from_user;   // the From URI's user and host (the host lower case), read once
    str from_host;   // for the look-up and for the policy's realm and user name
};

// The accounts of a request's From and To texts (name-addr or URI): the From
// by its URI, the To the same way or as a park orbit behind its domain's park
// code. A To with the From's user and host is the From's account. A kept
// answer for the same two addresses serves while the tables stand: the texts
// are compared up to the name-addr's closing ">", so the To's tag, which the
// core gives each answer, does not count.
request_accounts find_request_accounts(const str& from_text, const str& to_text);
// The same, always looked up and never kept.
request_accounts look_up_request_accounts(const str& from_text, const str& to_text);
// Answers kept: each stays until this many newer ones were looked up, so a
// request's answer outlives the policies of that many other phones between
// its GetRegisterPolicy and its RegisterRequest.
const unsigned request_accounts_kept_count = 1024;
// Kept answers served since the start (for tests and benchmarks).
extern uint64_t request_accounts_reused;
