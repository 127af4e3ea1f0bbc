// sip/request_router_hooks.h -- what the request router (and the receive
// filter and transactions beside it) need of the folders
// above sip/: the call ports (media/), the bus events and the trunks
// (corebus/), the registration store (registrar/) and the process's load
// meter (frame/). The frame fills every
// entry that is still null at start-up, so a test daemon may put its own in
// first. While an entry is null the router goes on without it: no port is
// found or allocated, no event is sent, no trunk exists, no registration is
// kept or found, the load is 0.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          router_port_entries, router_event_entries, router_trunk_entries,
//          router_registration_entries and router_load_entries (frame/router_wiring.h).
// Owns:    router_port_calls, router_event_calls, router_trunk_calls,
//          router_load_calls, router_registration_calls.
// Lock:    none: filled once at start-up, before the threads run; called
//          with srv_run_mutex held.
// Runs on: the SIP thread, the SIP connection threads and the SIP worker.
#pragma once

#include "runtime/str.h"
#include "sip/digest_check.h"
#include "sip/sip_packet.h"

// Call ports are slots 0 .. port_slot_count - 1; every slot number the SIP
// stack passes on is checked against it.
const int port_slot_count = 512;

struct router_port_hooks {
    // The port of the dialog (see find_call_port); -1 when none.
    int (*find)(const str& call_id, const str& local_tag, const str& remote_tag);
    // The tag of the port's local party.
    str (*local_tag)(int slot);
    // A free slot for a new dialog; -1 when all are taken.
    int (*allocate)(const str& call_id, const str& local_tag);
    // Sets a freshly allocated port up from the INVITE that opened it: the
    // dialog settings, both parties, the route set, inbound, the trunk (also
    // an empty name), the flow socket, the message trace and, when not empty,
    // the outbound proxy used within the dialog.
    void (*start_inbound)(int slot, const sip_packet& request, const str& message, const str& trunk,
                          const str& outbound_proxy);
    // A request reaches the port: its 100 Trying is due again.
    void (*reset_trying)(int slot);
    // The port's handling of every request of its dialog. Null until the
    // INVITE processing exists: the router then refuses and frees the port.
    void (*process_request)(int slot, sip_packet& request);
    // A response of the port's dialog, the port's to take and change.
    void (*on_response)(int slot, sip_packet& response);
    // A provisional answer to the port's INVITE that goes no further (a 100
    // Trying, or one the transaction keeps): the peer has the INVITE, so a
    // CANCEL may follow it.
    void (*on_provisional)(int slot);
    int (*state_code)(int slot);
    // True once the dialog was answered.
    bool (*answered)(int slot);
    str (*hangup_reason)(int slot);
    // True when the port already told the application that its leg ended
    // (a BYE or CANCEL of the peer): the router then releases it silently.
    bool (*hangup_reported)(int slot);
    // Notes how long the peer took to answer our BYE.
    void (*note_bye_response_time)(int slot);
    // The voice-quality report of the port's media, empty when none.
    str (*quality_report)(int slot);
    void (*release)(int slot);
    // The transactions: the port's INVITE transaction ended before the call
    // was answered, and the hang-up of an answered call whose final response
    // was never acknowledged.
    void (*transaction_timeout)(int slot);
    void (*hangup)(int slot, const str& reason);
};
extern router_port_hooks router_port_calls;

struct router_event_hooks {
    void (*dialog_hangup)(int slot, const str& reason, const str& report);
    void (*admin_email)(const str& type, const str& subject, const str& body, const str& attachment);
    void (*message)(const str& from, const str& to, const str& type, const str& body, const str& subject,
                    const str& id);
};
extern router_event_hooks router_event_calls;

struct router_trunk_hooks {
    // The trunk a request comes from; empty when none matches.
    str (*find_trunk)(const sip_packet& request);
    // True when the trunk dealt with the request (normally by a challenge).
    bool (*check_trunk_credentials)(const str& trunk, const sip_packet& request);
    // True when the response answered a trunk's own REGISTER (then handled).
    bool (*register_response)(const sip_packet& response);
};
extern router_trunk_hooks router_trunk_calls;

struct router_load_hooks {
    // The CPU load of the process in percent.
    int (*current_load)();
};
extern router_load_hooks router_load_calls;

struct router_registration_hooks {
    // A REGISTER or SUBSCRIBE with exactly one sip or sips Contact: its
    // record is found or made and the request handled (and answered, or held).
    // untagged: the request came without a To tag (the router gave it one).
    void (*receive)(sip_packet& request, bool untagged);
    // True when a registration lives under the Call-ID.
    bool (*exists)(const str& call_id);
    // True when the Call-ID's registration is bound to the request's source.
    bool (*bound_to_source)(const sip_packet& request);
    // The Call-ID of the registration that sent the request; empty when none.
    str (*find_request)(const sip_packet& request);
    // The first registration bound to the request's connection or source; empty when none.
    str (*find_source)(const sip_packet& request);
    // The credentials that check the registration's requests; null when none.
    digest_credentials* (*credentials)(const str& call_id);
    // True when an answered registration under the request's source key has
    // this identity as its From URI.
    bool (*answered_identity)(const sip_packet& request, const name_addr& identity);
    // The transport name of the registration; empty when there is none.
    str (*transport_name)(const str& call_id);
    // A request of a registration outside any dialog: true when it was taken
    // (and answered).
    bool (*tapi_request)(const str& call_id, const sip_packet& request);
};
extern router_registration_hooks router_registration_calls;

// The hook's answer, or the null answer while it is not filled.
str router_find_request_registration(const sip_packet& request);
