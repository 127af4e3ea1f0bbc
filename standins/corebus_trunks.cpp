// standins/corebus_trunks.cpp -- the trunk commands until they land; they
// will keep the core's trunks (srvtrunks).
#include "standins/corebus_trunks.h"

#include "standins/standin_log.h"

void soap_setup_trunk(const str&)
{
    standin_called("SetupTrunk");
}

void soap_delete_trunk(const str&)
{
    standin_called("DeleteTrunk");
}

void soap_reregister_trunk(const str&)
{
    standin_called("ReregisterTrunk");
}
