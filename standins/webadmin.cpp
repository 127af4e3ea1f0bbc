// standins/webadmin.cpp -- the trunk set-up until the web administration lands.
#include "standins/webadmin.h"

#include "standins/standin_log.h"

void setup_all_trunks()
{
    standin_called("setup_all_trunks");
}
