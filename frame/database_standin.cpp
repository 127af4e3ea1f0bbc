// frame/database_standin.cpp -- stand-in for the parts of the configuration
// database that are not built yet: the start-up sanity check and upgrade, and
// the registration restore. The database's own units replace these.
#include "frame/neighbour_services.h"

void check_database_sanity()
{
    standin_called("check_database_sanity");
}

void restore_registrations()
{
    standin_called("restore_registrations");
}
