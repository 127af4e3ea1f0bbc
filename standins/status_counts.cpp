// standins/status_counts.cpp -- the sizes of lists not built yet (see the
// header): all empty.
#include "standins/status_counts.h"

int ajax_acd_agents_count()
{
    return 0;
}

int ajax_acd_calls_count()
{
    return 0;
}

int pnp_ua_count()
{
    return 0;
}
