// standins/accounts.cpp -- accounts, numbering and time (accounts/) until it
// lands (see the header).
#include "standins/accounts.h"

#include "standins/standin_log.h"

void create_domain(const str& name)
{
    standin_called("create_domain");
    (void)name;
}
