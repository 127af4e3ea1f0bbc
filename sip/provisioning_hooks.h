// sip/provisioning_hooks.h -- the way from the core's readers (the profile
// subscriptions of sip/, the ringing INVITEs of media/, the call scripts, the
// web server and the page variables) to the provisioning definitions of
// provisioning/, which sit above them: the file entries, the ring tones and
// the three tone names, the User-Agent and MAC recognition of phones, the
// two selects of the settings pages, and the binding of a phone to its
// accounts and the generation of its file for the web's provisioning path. Readers get copies, never references, so
// a reload that swaps the definitions meanwhile does them no harm. While an
// entry is null there are no definitions: nothing is found, nothing matches,
// the selects are empty, no phone is bound, no file is generated.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          provisioning_entries (provisioning/provisioning_hook_entries.h).
// Owns:    provisioning_calls.
// Lock:    none of its own; the definitions take their own short lock. The
//          readers hold srv_run_mutex (core side) or ctrl_run_mutex.
// Runs on: the SIP threads, the call threads, the web connection threads.
#pragma once

#include <map>
#include <vector>

#include "runtime/str.h"

// One header choice of a ring tone: for phones whose User-Agent the pattern
// finds (without regard to case; empty: every phone), the header to send.
struct ringtone_vendor {
    str ua;
    int kind = 0;       // 0 Alert-Info, 1 Call-Info, 2 Answer-Mode
    str text;           // header value; {from-uri} and {to-uri} are filled in
};

// One ring tone: its header choices in file order, the first that fits wins.
struct ringtone_entry {
    std::vector<ringtone_vendor> vendors;
    bool intercom = false;
};

// Which of the three tone names a call script wants.
enum class ringtone_role { internal, external, auto_answer };

// One provisioning file entry of pnp.xml.
struct pnp_entry {
    str encoding;           // "xml": inserted values are escaped for XML
    str pattern;            // file names it serves ('#' hex digit, '?' any); empty: none
    str vendor;
    str pnp_vendor;         // expressions for the profile subscription's parameters
    str pnp_model;
    str pnp_version;
    str pnp_url;            // the profile URL, variables in braces
    str pnp_content_type;
    bool tftp = true;
    bool http = true;
    bool https = true;
    bool anonymous = false; // served over the web without credentials
};

struct provisioning_hooks {
    bool (*find_ringtone)(const str& name, ringtone_entry& out_tone);
    str (*ringtone_name)(ringtone_role role);
    void (*copy_pnp_entries)(std::map<str, pnp_entry>& out_entries);
    bool (*match_user_agent)(const str& user_agent);
    str (*find_entry_for_file)(const str& file_name, const str& protocol, bool& out_requires_auth);
    str (*vendor_of_mac)(const str& mac);
    void (*dial_plan_select)(str& out, const std::map<str, str>& variables, const str& cell_address,
                             const str& label, const str& language);
    void (*melody_select)(str& out, const std::map<str, str>& variables, const str& name, const str& label,
                          const str& language);
    void (*reload_pnp_entries)(const str& text);
    void (*reload_ringtones)(const str& text);
    std::vector<int> (*bind_device)(const str& mac);
    str (*generate_file)(const std::vector<int>& accounts, const str& entry, const std::map<str, str>& variables);
};
extern provisioning_hooks provisioning_calls;

// A copy of the named tone; false when there is none.
bool find_ringtone_entry(const str& name, ringtone_entry& out_tone);
// The name of the tone of type "internal", "external" or "intercom" of the
// loaded ringtones.xml; empty when it names none.
str default_internal_ringtone();
str default_external_ringtone();
str auto_answer_ringtone();
// A copy of the file entries by name.
void copy_pnp_entries(std::map<str, pnp_entry>& out_entries);
// Whether the User-Agent is one of a provisionable phone.
bool is_provisioning_user_agent(const str& user_agent);
// The entry that serves the file name over the protocol ("tftp", "http",
// "https"); empty when none. out_requires_auth is set only when an entry's
// pattern matched (callers start it at false).
str pnp_entry_for_file(const str& file_name, const str& protocol, bool& out_requires_auth);
// The vendor of a MAC (twelve hex digits); empty when unknown.
str pnp_vendor_of_mac(const str& mac);
// The selects of the page variables list_dialplans and list_melodies.
void vendor_dial_plan_select(str& out, const std::map<str, str>& variables, const str& cell_address,
                             const str& label, const str& language);
void melody_select(str& out, const std::map<str, str>& variables, const str& name, const str& label,
                   const str& language);
// The administration's new pnp.xml or ringtones.xml text, read into the
// definitions (caller holds ctrl_run_mutex).
void reload_pnp_entries(const str& text);
void reload_ringtones(const str& text);
// The accounts a phone of that MAC is served for, binding it to a waiting
// extension when it has none (caller holds ctrl_run_mutex); empty without
// definitions.
std::vector<int> pnp_bind_device(const str& mac);
// The entry's file generated for the accounts and the request's variables
// ("ip", "mac", "filename" and the query; caller holds ctrl_run_mutex);
// empty without definitions.
str pnp_generate_file(const std::vector<int>& accounts, const str& entry, const std::map<str, str>& variables);
