// registrar/contact_requests.h -- requests the server core sends of its own
// to a registered phone or a subscriber (NOTIFY, MESSAGE and other methods
// outside a dialog, REFER), all along the route set of the phone's reg_in
// with its flow and credentials; and the TAPI requests a subscribed phone
// sends back.
// Owns:    nothing: the records, their NOTIFY Call-IDs and the dialog CSeq
//          counters belong to the store and sip/dialog_cseqs.
// Lock:    srv_run_mutex, held by every caller.
// Runs on: the SIP worker (bus commands), the SIP receive threads (TAPI).
#pragma once

#include "corebus/contact_request_hooks.h"
#include "registrar/registration_store.h"

// Routes and sends a prepared request to the record's phone: the route set
// gives the Request-URI and the Route headers (a strict first hop becomes the
// Request-URI), a kept flow the next hop; the record's socket and
// credentials go with it. False, nothing sent (logged), without a route set.
bool route_request_to_registration(reg_in& record, sip_packet& request);

// An out-of-dialog request of the application to the record's phone: From
// gets a tag when it has none, every extra header replaces one of the same
// name, our Contact is added.
bool send_request_to_registration(reg_in& record, const contact_request& request);

// A NOTIFY of the event: inside the phone's own subscription when the event
// is the record's, else in a NOTIFY dialog of our own for that event (its
// Call-ID and CSeq counter kept as long as the record).
bool send_registration_notify(reg_in& record, const str& event, const str& content_type, const str& body);

// A request under a registration's Call-ID that the router let through (it
// came from the record's source, or authenticated): an application/x-tapi
// request inside an x-tapi subscription is answered 200 here and its body
// goes to the application as TAPI. False, nothing answered, otherwise.
bool receive_tapi_request(const str& call_id, const sip_packet& request);

// The bus commands' entries, by the record's key (contact_request_hooks).
bool contact_send_notify(const str& key, const str& event, const str& content_type, const str& body);
bool contact_send_request(const str& key, const contact_request& request);
bool contact_route_request(const str& key, sip_packet& request);
