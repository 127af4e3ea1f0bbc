// standins/status_counts.cpp -- the size of a list not built yet (see the
// header): empty.
#include "standins/status_counts.h"

int pnp_ua_count()
{
    return 0;
}
