// net/ip_families.cpp -- both families are on until the start-up says otherwise.
#include "net/ip_families.h"

bool system_ipv4 = true;
bool system_ipv6 = true;
