// sip/publish.h -- publications (RFC 3903) in the server core: the state of
// each publisher, the completion of a held PUBLISH once the application has
// given the publisher's credentials (the SendPassword command), the 200 with
// the entity tag and the time the publication still runs, and its expiry.
// Receiving a PUBLISH is not built: the router answers it 501 "Not
// Supported", so a publisher only comes from hold_publish.
// Owns:    publishers.
// Lock:    srv_run_mutex, held by every caller and by the expiry callback.
// Runs on: the SIP worker (bus commands, sip_thread_queue).
#pragma once

#include <map>

#include "runtime/str.h"
#include "runtime/timeout.h"
#include "sip/digest_check.h"
#include "sip/sip_packet.h"

struct publisher {
    str key;                        // in publishers; the Index of the bus messages
    str etag;                       // returned in SIP-ETag
    timeout expiry;                 // fires when the publication expires
    digest_credentials credentials; // from SendPassword; the password is never logged
    sip_packet request;             // the PUBLISH being answered

    // (Re)arms the expiry on sip_thread_queue: remove_publisher with the key.
    void set_expiry(int seconds);
};

extern std::map<str, publisher> publishers;

// "<To user>@<To host in lower case>".
str publisher_key(const sip_packet& request);
// Keeps the request under its key (a new publisher gets 16 random
// hexadecimal digits as entity tag) until the credentials come; the key.
str hold_publish(const sip_packet& request);
// The credentials of the publisher of key: its held request is checked
// (401 with a challenge whose realm is the Request-URI host, or "Password
// does not match") and, when it passes, accepted. A key no PUBLISH was held
// under is logged and ignored.
void complete_publish(const str& key, const str& username, const str& password);
// Arms the expiry from the request's Expires, when it has one, and answers
// 200 with SIP-ETag and the seconds the expiry still runs (0 when unarmed).
void accept_publish(publisher& p, const sip_packet& request);
// Erases the publisher of key with its timer; nothing when there is none.
void remove_publisher(const str& key);
