// db/call_tables.cpp -- the volatile call tables and the counts of rows.
#include "db/call_tables.h"

#include "db/schema.h"

// Lists, empties and counts rows of tables that the schema owns; list_leg_ids copies the ids, so
// changing legs afterwards does not disturb the list.
std::list<int> list_leg_ids()
{
    std::list<int> ids;
    for (const auto& row : legs.rows)
        ids.push_back(row.first);
    return ids;
}

void clear_call_tables()
{
    legs.clear();
    cobjs.clear();
}

int domain_count()
{
    return domains.row_count();
}

int cobj_count()
{
    return cobjs.row_count();
}

int leg_count()
{
    return legs.row_count();
}

int registration_count()
{
    return registrations.row_count();
}

int registration_count_without_event()
{
    // With 10 rows, 4 of them with an event, this gives 6.
    return registrations.row_count() - registrations.count_filled("event");
}
