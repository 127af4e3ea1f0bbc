// registrar/service_flag_hooks.cpp -- the service flags' table and its entry
// (see the header).
#include "registrar/service_flag_hooks.h"

#include "db/column_names.h"
#include "db/schema.h"

service_flag_hooks service_flag_queries = {};

str query_service_flag_state(int account_id)
{
    if (service_flag_queries.state)
        return service_flag_queries.state(account_id);
    if (users.get(account_id, column::type) != "srvflags")
        return str::f;
    return srvflags.get(users.get(account_id, column::id).to_int(), column::state);
}
