// sip/sip_connections_standin.cpp -- no SIP connection exists yet.
#include "sip/sip_connections_standin.h"

bool sip_connection_local_address(const str&, ip_adr&)
{
    return false;
}
