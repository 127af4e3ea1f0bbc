// standins/ivr.cpp -- the service flags until they land.
#include "standins/ivr.h"

#include "db/schema.h"
#include "runtime/time.h"
#include "standins/standin_log.h"

int update_service_flags()
{
    walltime now = walltime_now();
    return 15 - (int)((now.ms / 1000) % 15);
}

int find_mailbox_by_prefix(int, const str&)
{
    standin_called("find_mailbox_by_prefix");
    return 0;
}

void convert_to_attendant(int call_object, int leg)
{
    standin_called("convert_to_attendant");
    cobjs.set(call_object, "type", "attendant", false, false);
    cobjs.set(call_object, "leg", str(leg, 0), false, false);
}
