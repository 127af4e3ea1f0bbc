// provisioning/provisioning_hook_entries.cpp -- the readers' view of the
// definitions (see the header).
#include "provisioning/provisioning_hook_entries.h"

#include "provisioning/device_binding.h"
#include "provisioning/device_identification.h"
#include "provisioning/melody_select.h"
#include "provisioning/pnp_file_generation.h"
#include "provisioning/pnp_loader.h"
#include "provisioning/provisioning_definitions.h"
#include "provisioning/ringtone_loader.h"
#include "provisioning/vendor_dial_plans.h"

namespace {

// Looks the name up in the set in force and copies the whole entry out, so the caller keeps
// nothing that a reload could free. On false, out_tone is left as it was.
bool find_ringtone(const str& name, ringtone_entry& out_tone)
{
    // Holding the snapshot keeps the map and the iterator found valid even if a loader swaps in a
    // new set meanwhile.
    definitions_snapshot set = current_definitions();
    auto found = set->ringtone_entries.find(name);
    if (found == set->ringtone_entries.end())
        return false;
    out_tone = found->second;
    return true;
}

str ringtone_name(ringtone_role role)
{
    definitions_snapshot set = current_definitions();
    switch (role) {
    case ringtone_role::internal:
        return set->default_internal_ringtone;
    case ringtone_role::external:
        return set->default_external_ringtone;
    case ringtone_role::auto_answer:
        return set->call_info_auto_answer;
    }
    // Reached only by a value outside the three roles.
    return str();
}

void copy_entries(std::map<str, pnp_entry>& out_entries)
{
    // The temporary snapshot lives until the assignment is complete, so the copy comes from one
    // set.
    out_entries = current_definitions()->pnp_entries;
}

} // namespace

provisioning_hooks provisioning_entries()
{
    // The functions are matched to the table by position, so their order must follow the table's
    // own.
    return provisioning_hooks{find_ringtone,
                              ringtone_name,
                              copy_entries,
                              match_pnp_user_agent,
                              find_pnp_entry_for_mac,
                              vendor_of_mac,
                              emit_vendor_dial_plan_select,
                              emit_melody_select,
                              load_pnp_entries,
                              load_ringtones,
                              bind_pnp_device,
                              generate_pnp_file};
}
