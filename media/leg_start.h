// media/leg_start.h -- starting an outbound call leg the way the bus command
// StartDialog does: a port for the Call-ID prepared for its dialog (settings,
// play and conference off, trunk, media profile, INVITE texts, codecs,
// partner, credentials), then either a media-only sender to a fixed address
// or the SIP leg: parties, identity, privacy, first target, the INVITE.
// This is the one way an outbound port is prepared; the bus handler and the
// tests of the legs both come through here.
// Owns:    nothing beyond the port it takes.
// Lock:    srv_run_mutex, held by the caller.
// Runs on: the SIP worker (the bus command drain).
#pragma once

#include <vector>

#include "media/call_port.h"

// The elements of StartDialog that the core's leg needs.
struct outbound_leg_request {
    str call_id;
    str from;                   // name-addr text of the caller
    str local_tag;
    str to;                     // name-addr text of the callee; its tag is dropped
    str identity;
    bool privacy = false;       // CLIP withheld
    str privacy_style;
    str username, password;     // password: secret, never logged
    bool accept_redirect = false;
    str alert_info, diversion, picture;
    // Related-Call-ID of the INVITE as given; a partner on a trunk replaces it
    // (see other_side).
    str related_call_id;
    bool secure = false;
    str trunk;
    std::vector<name_addr> targets;   // the URI element: routes, the target last
    str outbound_proxy;
    str registration;
    str codecs;                 // blank-separated names or payload types; empty: the default list
    bool codec_lock = false;
    bool analyse_dtmf = false;  // DTMF the port receives is reported to the application
    // The partner port; outside 0..511: none. A trunk leg whose partner is
    // bound to a trunk carries the partner's Call-ID as Related-Call-ID.
    int other_side = -1;
    // Empty for a SIP leg; "ip:host:port:payload" makes a media-only sender
    // (host in brackets for IPv6); any other text leaves the port without a
    // request.
    str media_destination;
};

// What call_port_start_allocated_leg did with the port.
enum class outbound_leg_result {
    invite_sent,        // the SIP leg's INVITE is on its way
    media_only,         // the port sends RTP to its fixed destination, no SIP
    no_request,         // prepared, but no target and no media destination:
                        // the port waits for the application to end it
};

// Prepares the allocated port in slot for the request and starts it.
outbound_leg_result call_port_start_allocated_leg(int slot, const outbound_leg_request& request);

// allocate_call_port for the request's Call-ID and tag, then the above. The
// slot of the new leg; -1 when no slot was free.
int call_port_start_outbound_leg(const outbound_leg_request& request);
