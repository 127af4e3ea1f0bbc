// standins/webadmin.cpp -- the trunk set-up and the button profiles until the
// web administration lands.
#include "standins/webadmin.h"

#include "standins/standin_log.h"

void setup_all_trunks()
{
    standin_called("setup_all_trunks");
}

void resolve_button_users(int domain_id)
{
    standin_called("resolve_button_users");
    (void)domain_id;
}
