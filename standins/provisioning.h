// standins/provisioning.h -- stand-in for provisioning (provisioning/) until it
// lands: the built-in definitions are not parsed, and TFTP packets that reach
// the server sockets are dropped. The ringtone and plug-and-play definitions
// stay empty until a test fills them; expand_braced_variables is the least
// that they need.
// Owns:    tftp_transfers, ringtone_entries, pnp_entries.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: main.
#pragma once

#include <map>
#include <vector>

#include "net/ip_adr.h"
#include "net/udp.h"
#include "runtime/str.h"

void load_pnp_entries(const str& text);
void load_ringtones(const str& text);
void load_vendor_dial_plans();
void tftp_dispatch_request(UDP& socket, const str& packet, const ip_adr& sender);
struct tftp_transfer {
    UDP socket;
};
extern std::map<int, tftp_transfer> tftp_transfers;
void tftp_transfer_on_packet(int key, const str& packet, const ip_adr& sender);

// One ringtone definition of ringtones.xml.
struct ringtone_entry {
    str user_agent;     // pattern searched in the peer's User-Agent; empty: any
    int kind = 0;       // 1 Call-Info, 2 Answer-Mode, 0 Alert-Info
    str value;          // header value template, variables in braces
};
// Ringtone name -> its entries in file order.
extern std::map<str, std::vector<ringtone_entry>> ringtone_entries;
// The alert-info texts of ringing phones: a call from an extension, from
// outside, and an intercom call answered automatically. Set when
// ringtones.xml is loaded (stand-in: never, so they stay empty).
extern str call_info_internal, call_info_external, call_info_auto_answer;

// One plug-and-play definition of pnp.xml: the texts of its elements
// pnp-vendor, pnp-model, pnp-version (regular expressions matched against
// what a phone announces), pnp-url (the profile URL, variables in braces) and
// pnp-content-type; empty when absent.
struct pnp_entry {
    str vendor, model, version, url, content_type;
};
// Definition name -> definition.
extern std::map<str, pnp_entry> pnp_entries;

// Every "{name}" whose name is in variables replaced by its value; other
// braces stay as they are.
str expand_braced_variables(const str& text, const std::map<str, str>& variables);

// Whether one of the provisioning user-agent patterns matches the web
// request's User-Agent (stand-in: none does).
bool match_pnp_user_agent(const str& user_agent);

// The select of the vendor dial plans of "dialplans.xml" named and identified
// by key, current value from the cell key designates; a non-empty label an
// empty first option (stand-in until the provisioning definitions land: an
// empty select).
void emit_vendor_dial_plan_select(str& out, const std::map<str, str>& variables, const str& key, const str& label,
                                  const str& language);
// The select of the ring melodies, current value from the setting key names or
// the cell it designates (stand-in: an empty select).
void emit_melody_select(str& out, const std::map<str, str>& variables, const str& key, const str& label,
                        const str& language);
