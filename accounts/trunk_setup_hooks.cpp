// accounts/trunk_setup_hooks.cpp -- the trunk set-up hook and its null default.
#include "accounts/trunk_setup_hooks.h"

#include "db/column_names.h"
#include "db/schema.h"

trunk_setup_hooks trunk_setup_calls = {nullptr};

void send_domain_trunk_setups(int domain_id)
{
    if (!trunk_setup_calls.send_trunk_setup)
        return;
    for (int trunk : trunks.select_rows(column::domain, str(domain_id, 0), 0x7fffffff, 0, false))
        trunk_setup_calls.send_trunk_setup(trunk);
}
