// trunkcalls/trunk_removal.cpp -- removing trunks and their bulk switch (see
// the header).
#include "trunkcalls/trunk_removal.h"

#include "db/column_names.h"
#include "db/schema.h"
#include "trunkcalls/co_lines.h"
#include "db/select_all.h"

bool delete_trunk(int trunk_id)
{
    // An unknown id counts as already deleted, so a repeated id in a list does no harm.
    if (!trunks.has_row(trunk_id))
        return true;
    str id_text(trunk_id, 0);
    // Empty texts leave the trunk no CO lines. The domain is read from the trunk's own row, so
    // this has to run before delete_row.
    set_trunk_colines(trunk_id, str(), str(), trunks.get(trunk_id, column::domain).to_int());
    for (int entry : dial_plan_entry.select_rows(column::trunk, id_text, all_rows, 0, false))
        delete_dial_plan_entry(entry);
    trunks.delete_row(trunk_id);
    return true;
}

void delete_selected_trunks(const std::vector<int>& trunk_ids)
{
    for (int trunk_id : trunk_ids)
        delete_trunk(trunk_id);
}

// Shared by both switches: value is the text stored in `dis`, and each id gets its own write.
static void set_disabled(const std::vector<int>& trunk_ids, const char* value)
{
    for (int trunk_id : trunk_ids)
        trunks.set(trunk_id, column::dis, value, true, true);
}

void disable_selected_trunks(const std::vector<int>& trunk_ids)
{
    set_disabled(trunk_ids, "true");
}

void enable_selected_trunks(const std::vector<int>& trunk_ids)
{
    set_disabled(trunk_ids, "false");
}
