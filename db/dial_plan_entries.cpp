// db/dial_plan_entries.cpp -- removing one entry of a dial plan.
#include "db/schema.h"

void delete_dial_plan_entry(int row_id)
{
    dial_plan_entry.delete_row(row_id);
}
