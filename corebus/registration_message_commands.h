// corebus/registration_message_commands.h -- requests the core sends outside
// any dialog to registered phones and subscribers on the application's
// behalf: SendNotify (a NOTIFY to a subscription) and SendMessage (any method
// to one or more registrations).
// Owns:    nothing; registrations and subscriptions are records of the store,
//          reached through contact_request_calls, which build and route the
//          requests.
// Lock:    srv_run_mutex, held by the caller (the command dispatcher).
// Runs on: the SIP worker.
#pragma once

#include "runtime/str.h"

// Each gets the raw inner text of its command element and answers nothing on
// the bus. A text bound for a SIP header (Event, Type, From, To, Method, an
// OtherHeader value) holding CR, LF or NUL, an OtherHeader name or a Method
// that is not a SIP token: the whole command is refused (logged), nothing
// is sent.

// CallID names the registration or subscription: a NOTIFY with Event,
// Content-Type Type and Body to its phone, inside the phone's subscription
// when that is to the event, else in a NOTIFY dialog of ours.
// Unknown: "Did not find call-id %s".
void soap_send_notify(const str& content);
// Each ID (repeatable, each sent once, in ascending byte order) names a
// registration: the request Method with From (tagged when it has no tag), To,
// Call-ID CallID, the OtherHeader elements (attribute name, the last element
// of a name in any case wins), Content-Type Type and Body, to the phone's
// Contact. An unknown ID: "Send Message: Did not find call-id %s".
void soap_send_message(const str& content);
