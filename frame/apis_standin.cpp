// frame/apis_standin.cpp -- stand-in for the SNMP agent of the external
// application interfaces (apis/) until it lands: requests that reach it are
// dropped. apis/'s answer_snmp_request replaces this file.
#include "frame/neighbour_services.h"

void answer_snmp_request(UDP&, const str&, const ip_adr&)
{
}
