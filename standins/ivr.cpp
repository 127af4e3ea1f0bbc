// standins/ivr.cpp -- the service flags until they land.
#include "standins/ivr.h"

#include "db/schema.h"
#include "runtime/time.h"

int update_service_flags()
{
    walltime now = walltime_now();
    return 15 - (int)((now.ms / 1000) % 15);
}

str get_service_flag_state(int account_id)
{
    if (users.get(account_id, str("type")) != "srvflags")
        return str();
    return srvflags.get(users.get(account_id, str("id")).to_int(), str("state"));
}
