// standins/sip_profiles.cpp -- phone profile subscriptions until they land
// (see the header).
#include "standins/sip_profiles.h"

#include "standins/standin_log.h"

void handle_ua_profile_subscribe(const sip_packet&, const str&, const ip_adr&)
{
    standin_called("handle_ua_profile_subscribe");
}
