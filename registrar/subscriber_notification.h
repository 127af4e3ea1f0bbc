// registrar/subscriber_notification.h -- the way every NOTIFY body of the
// application leaves for the phones: to one given registration, or to every
// registration of an account that subscribed to the event. A SIP contact
// gets a SendNotify inside its subscription's dialog (the core finds it by
// the registration's Call-ID), an http or https contact a POST through the
// outgoing HTTP client, a soap or soaps contact nothing.
// Owns:    nothing; reads `registrations` (find_subscriptions deletes the
//          expired rows it meets), `users`, `user_alias` and `extensions`.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads. Neither function waits for the phone:
//          the bus command and the HTTP job are only queued.
#pragma once

#include "runtime/str.h"

// One body to one `registrations` row, whatever event the row itself
// subscribed to: the caller's event text goes out unchanged. An empty
// content type sends no Content-Type line with a POST. The HTTP answer is
// not looked at.
void send_notify_to_registration(int registration_row, const str& event, const str& content_type,
                                 const str& body);

// registration_row not 0: send_notify_to_registration to that row. Else to
// every current subscription of the account to the event, in ascending row
// id; when there is none and the event is exactly "message-summary" or
// "check-sync" (no parameters), to the account's plain registrations, which
// get it unsolicited. Message summaries are logged with the account's
// `vm_indicator` and address.
void notify_account_subscribers(int account_id, int registration_row, const str& event, const str& content_type,
                                const str& body);
