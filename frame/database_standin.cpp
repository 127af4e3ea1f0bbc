// frame/database_standin.cpp -- stand-in for the configuration database (db/,
// the table store and the schema with its start-up load) until it lands:
// load_table_schema, the sanity check, the registrations pass, the call-record
// columns, the volatile call tables and the row counts are replaced by the
// database's own. Until then every table is empty. (The certificates table is
// read by security/certificate_table.cpp through its own hooks.)
#include "frame/neighbour_services.h"

void load_table_schema()
{
    standin_called("load_table_schema");
}

void check_database_sanity()
{
    standin_called("check_database_sanity");
}

void restore_registrations()
{
    standin_called("restore_registrations");
}

void add_cdr_columns()
{
    standin_called("add_cdr_columns");
}

void add_rates_columns()
{
    standin_called("add_rates_columns");
}

std::list<int> list_leg_ids()
{
    return std::list<int>();
}

void clear_call_tables()
{
    standin_called("clear_call_tables");
}

int domain_count()
{
    return 0;
}

int cobj_count()
{
    return 0;
}

int leg_count()
{
    return 0;
}

int registration_count()
{
    return 0;
}

int registration_count_without_event()
{
    return 0;
}
