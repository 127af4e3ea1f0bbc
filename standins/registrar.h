// standins/registrar.h -- stand-in for the core's registration store until it
// lands. Removing a registration also goes to a hook that tests set.
// The least of the store that the request router needs lives here: reg_ins
// and ipadr2regs, handle_register that checks a REGISTER or SUBSCRIBE against
// the test accounts of registrar_accounts (unknown accounts are refused with
// 501 "Not Supported"), binds it and answers 200 "Ok", and the look-up of the
// registration a request came from. No TAPI request is taken yet.
// The look-up of a registration by key for the first target of a call leg
// goes to registration_route_calls: no registration is found while it is null.
// Owns:    registration_calls, registration_route_calls, reg_ins, ipadr2regs,
//          registrar_accounts.
// Lock:    srv_run_mutex, held by the callers.
// Runs on: the SIP thread, the SIP connection threads and the SIP worker.
#pragma once

#include <map>

#include "net/ip_adr.h"
#include "net/sip_transport.h"
#include "runtime/str.h"
#include "runtime/timeout.h"
#include "sip/digest_check.h"
#include "sip/name_addr.h"
#include "sip/sip_packet.h"

struct registration_hooks {
    void (*remove_registration)(const str& key);
};
extern registration_hooks registration_calls;

// One registration or subscription, under the Call-ID of its REGISTER or SUBSCRIBE.
struct reg_in {
    ip_adr address;         // where it registered from
    sip_transport transport;
    str call_id;
    name_addr from;         // of the request that made it
    bool accepted = false;  // the binding passed its check
    str event;
    str account;            // key of registrar_accounts whose credentials it uses
    timeout expiry_timer;   // runs while the binding lives; this stand-in never arms it
};
extern std::map<str, reg_in> reg_ins;
// Transport address key (format_transport_address) -> registration key.
extern std::multimap<str, str> ipadr2regs;

// The credentials of a test account by the user part of its address of record
// (the To URI of its REGISTER); their nonces live here. Empty in the daemon;
// a test daemon fills it before start-up.
extern std::map<str, digest_credentials> registrar_accounts;

// Expires the registration with this key at once.
void remove_registration(const str& key);

// Entries of reg_ins and of ipadr2regs, for the status dump.
int reg_in_count();
int ipadr2regs_count();

// Checks a REGISTER or SUBSCRIBE for the registration (Call-ID set by the
// caller; transport and address set for a new one) and answers it. True when
// the request was accepted: the caller then moves a known registration to
// the request's source.
bool handle_register(reg_in& registration, const sip_packet& request);
// The key of the registration the request was sent from, by its flow or its
// source address; empty (logged) when none.
str find_request_registration(const sip_packet& request);
// The first registration bound to the request's connection, else the first
// one reached over its transport and source address; empty when none. Never
// by Contact: a request names any Contact it likes, so only this one may pick
// the credentials that challenge it.
str find_source_registration(const sip_packet& request);
// The credentials that check requests of the registration; null when it has none.
digest_credentials* registration_credentials(const str& key);
// A request of a registration outside any dialog: true when it was taken
// (and answered), false when nothing was answered.
bool receive_tapi_request(reg_in& registration, const sip_packet& request);

// What a call leg needs of the registration of the phone it calls.
struct registration_route {
    bool has_flow = false;      // registered with an outbound flow
    str socket;                 // SIP socket name of the flow
    ip_adr address;             // where the phone registered from
    sip_transport transport;
    str user_agent;
};

struct registration_route_hooks {
    bool (*find)(const str& key, registration_route& out_route);
};
extern registration_route_hooks registration_route_calls;

// Sends a request outside any dialog to the phone of the registration under
// the key; false, and nothing sent, when reg_ins has none. Stand-in: the store
// keeps no Contact yet, so the request goes to where the phone registered
// from, over its transport, with the To URI as Request-URI when none is set.
bool route_request_to_registration(const str& key, sip_packet& request);

// False when reg_ins has no registration under the key.
bool find_registration_route(const str& key, registration_route& out_route);

// The application's side of the store: the number of live registration
// bindings of an account: `registrations` rows with the account in `tuser`, no
// event, and an expiry (`date`, on the monotonic clock) still ahead. Under
// ctrl_run_mutex.
int count_live_registrations(int account_id);

// Deletes the `registrations` row and every `regidx` row that points at it.
void delete_registration_row(int row_id);
// Deletes every `registrations` row whose column holds the value ("tuser",
// "fuser", "domain"), each through delete_registration_row.
void delete_registrations_by(const str& column, const str& value);
// Deletes the button profile (`button_lists` row) with its `buttons` rows.
void delete_button_profile(int profile_id);

// Stand-ins of the application's registration code: each only logs.
// The account's SIP password to the core for each of its registrations.
void push_account_password(int account_id);
// The message-waiting NOTIFY of the account's mailbox (0: every registration).
void send_mwi(int account_id, int registration_row);
// Feature events (do-not-disturb, forward always, busy, no answer) to the
// account's subscribers (0: every registration).
void send_feature_event(int account_id, bool dnd, bool cfa, bool cfb, bool cfn, int registration_row);
// Re-evaluates the buttons of the account's button profile.
void refresh_profile_buttons(int account_id);
// A NOTIFY with the body to the account's registrations subscribed to the event.
void notify_account_subscribers(int account_id, int registration_row, const str& event,
                                const str& content_type, const str& body);
