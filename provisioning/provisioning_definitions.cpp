// provisioning/provisioning_definitions.cpp -- the set of definitions in force
// and its swap (see the header).
#include "provisioning/provisioning_definitions.h"

#include "runtime/mutex.h"

namespace {

mutex definitions_mutex;

definitions_snapshot& current_set()
{
    static definitions_snapshot set = std::make_shared<const provisioning_definitions>();
    return set;
}

} // namespace

definitions_snapshot current_definitions()
{
    definitions_mutex.lock();
    definitions_snapshot set = current_set();
    definitions_mutex.unlock();
    return set;
}

void install_definitions(const provisioning_definitions& next)
{
    definitions_snapshot fresh = std::make_shared<const provisioning_definitions>(next);
    definitions_mutex.lock();
    current_set().swap(fresh);
    definitions_mutex.unlock();
    // The old set goes here, outside the lock, unless a reader still holds it.
}

int pnp_entry_count()
{
    return (int)current_definitions()->pnp_entries.size();
}

int pnp_ua_count()
{
    return (int)current_definitions()->ua_patterns.size();
}

int ringtone_entry_count()
{
    return (int)current_definitions()->ringtone_entries.size();
}
