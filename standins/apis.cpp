// standins/apis.cpp -- the SNMP agent of the external application interfaces
// (apis/) until it lands (see the header).
#include "standins/apis.h"


void answer_snmp_request(UDP&, const str&, const ip_adr&)
{
}
