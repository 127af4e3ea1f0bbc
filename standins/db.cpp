// standins/db.cpp -- the database's start-up check and registration restore
// until they land (see the header).
#include "standins/db.h"

#include "standins/standin_log.h"

void check_database_sanity()
{
    standin_called("check_database_sanity");
}

void restore_registrations()
{
    standin_called("restore_registrations");
}
