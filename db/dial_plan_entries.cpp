// db/dial_plan_entries.cpp -- removing a dial plan, or one of its entries.
#include "db/column_names.h"
#include "db/schema.h"

void delete_dial_plan_entry(int row_id)
{
    dial_plan_entry.delete_row(row_id);
}

void delete_dial_plan(int plan_id)
{
    for (int entry : dial_plan_entry.select_rows(column::id, str(plan_id, 0), 0x7fffffff, 0, false))
        delete_dial_plan_entry(entry);
    dial_plan.delete_row(plan_id);
}
