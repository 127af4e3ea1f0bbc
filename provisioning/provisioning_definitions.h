// provisioning/provisioning_definitions.h -- the definitions read from pnp.xml
// and ringtones.xml: the file entries, the User-Agent patterns and MAC
// prefixes of the phones, the ring tones and the three tone names. A reload
// builds a whole new set aside and swaps it in; a reader holds the set it
// took until it lets go, so no reader ever sees a half-built map.
// Owns:    the current definitions and definitions_mutex, held only to take
//          or swap the set.
// Lock:    loaders (the only writers) run under ctrl_run_mutex, which keeps
//          them one at a time; readers take no lock beyond the swap's.
// Runs on: loaders at start-up and on web connection threads; readers on
//          any thread.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "runtime/str.h"
#include "sip/provisioning_hooks.h"

struct provisioning_definitions {
    std::map<str, pnp_entry> pnp_entries;       // by entry name
    std::vector<str> ua_patterns;               // User-Agent patterns, file order
    std::map<str, str> mac_vendors;             // MAC prefix -> vendor
    std::map<str, ringtone_entry> ringtone_entries;
    str call_info_auto_answer;                  // name of the "intercom" tone
    str default_internal_ringtone;
    str default_external_ringtone;
};

typedef std::shared_ptr<const provisioning_definitions> definitions_snapshot;

// The set in force (never null).
definitions_snapshot current_definitions();
// Makes next the set in force.
void install_definitions(const provisioning_definitions& next);

// What the status dump prints.
int pnp_entry_count();
int pnp_ua_count();
int ringtone_entry_count();
