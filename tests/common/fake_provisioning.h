// tests/common/fake_provisioning.h -- the provisioning definitions as the
// core's readers see them (sip/provisioning_hooks.h), for the tests of the
// folders below provisioning/: a test puts tones, tone names and file entries
// in, install() points the hook table at them, remove() empties both.
#pragma once

#include <map>

#include "sip/provisioning_hooks.h"

namespace fake_provisioning {

inline std::map<str, ringtone_entry>& tones()
{
    static std::map<str, ringtone_entry> t;
    return t;
}

inline std::map<ringtone_role, str>& tone_names()
{
    static std::map<ringtone_role, str> n;
    return n;
}

inline std::map<str, pnp_entry>& entries()
{
    static std::map<str, pnp_entry> e;
    return e;
}

inline bool find_tone(const str& name, ringtone_entry& out_tone)
{
    auto found = tones().find(name);
    if (found == tones().end())
        return false;
    out_tone = found->second;
    return true;
}

inline str tone_name(ringtone_role role)
{
    return tone_names()[role];
}

inline void copy_entries(std::map<str, pnp_entry>& out_entries)
{
    out_entries = entries();
}

inline void install()
{
    provisioning_calls.find_ringtone = find_tone;
    provisioning_calls.ringtone_name = tone_name;
    provisioning_calls.copy_pnp_entries = copy_entries;
}

inline void remove()
{
    tones().clear();
    tone_names().clear();
    entries().clear();
    provisioning_calls = {};
}

// A tone of header choices (User-Agent pattern, kind, text).
inline ringtone_entry tone(std::initializer_list<ringtone_vendor> vendors)
{
    ringtone_entry t;
    t.vendors = vendors;
    return t;
}

}  // namespace fake_provisioning
