// calls/trunk_setup.cpp -- the trunks at start-up and after each change.
#include "calls/trunk_setup.h"

#include "calls/command_builders.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "db/select_all.h"

// Until the first setup_all_trunks the core learns no single trunk: that call
// sends them all.
static bool trunks_set_up = false;

static void send_trunk_setup_once_set_up(int trunk_id)
{
    if (trunks_set_up)
        send_trunk_setup(trunk_id);
}

trunk_setup_hooks trunk_setup_entries()
{
    return trunk_setup_hooks{send_trunk_setup_once_set_up};
}

static void trunk_row_changed(table& t, int row_id)
{
    if (t.get(row_id, column::name).empty())
        sns_delete_trunk(str(row_id, 0));
    else
        send_trunk_setup(row_id);
}

void setup_all_trunks()
{
    trunks_set_up = true;
    for (int trunk : trunks.list_rows(all_rows, 0, false)) {
        trunks.set(trunk, column::status, str(), false, false);
        trunks.set(trunk, column::minor, str(), false, false);
        send_trunk_setup(trunk);
    }
    trunks.set_change_callback(trunk_row_changed);
}
