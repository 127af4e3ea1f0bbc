// apis/tapi_line_events.h -- the line events that TAPI clients receive: the
// body of a leg's state, sent as NOTIFY to the x-tapi subscriptions of the
// account that tagged the leg, and the line-close body of CloseCall.
// Owns:    nothing: reads `legs` and `registrations`, sends through the
//          registrar's NOTIFY sender.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: whichever application thread changed the leg, and the HTTP worker
//          for bus events.
#pragma once

#include <vector>

#include "runtime/str.h"

// The line number of a client's text: leading blanks and a sign skipped,
// the digits up to the first other byte; 0 without digits.
int tapi_line_number(const str& text);

// The body reporting a leg in that state on the line.
str tapi_call_state_body(const str& state, int line);

// Sends the leg's line state to every x-tapi subscription of the account the
// tag ("<account> <line>") names, in row order. A leg without a row (it has
// just ended) is reported disconnected.
void tapi_notify_call_state(int leg_id, const str& tag);

// The x-tapi subscriptions in row order: of the account text (`fuser`), or
// of every account when all is true.
std::vector<int> tapi_subscriptions(const str& fuser, bool all);
// Sends the body to each of the `registrations` rows in the order given.
void tapi_send_to_subscriptions(const std::vector<int>& rows, const str& body);
