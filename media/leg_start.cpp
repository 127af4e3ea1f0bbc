// media/leg_start.cpp -- an outbound call leg from the elements of StartDialog
// (see the header).
#include "media/leg_start.h"

#include "media/leg_requests.h"
#include "media/leg_routing.h"

int call_port_start_outbound_leg(const outbound_leg_request& request)
{
    int slot = allocate_call_port(request.call_id, request.local_tag);
    if (slot < 0)
        return -1;
    call_port& port = call_ports[slot];
    call_port::apply_dialog_settings(port, request.call_id);
    port.local_party.set(request.from);
    port.local_party.set_tag(request.local_tag);
    port.remote_party.set(request.to);
    port.remote_party.clear_tag();
    port.inbound = false;
    port.identity = request.identity;
    port.privacy = request.privacy;
    port.privacy_style = request.privacy_style;
    port.auth_user = request.username;
    port.auth_pass = request.password;
    port.accept_redirect = request.accept_redirect;
    port.alert_info = request.alert_info;
    port.diversion = request.diversion;
    port.picture = request.picture;
    port.related_call_id = request.related_call_id;
    call_port::set_srtp_profile(port, request.secure);
    port.state_known = true;
    call_port_set_trunk(port, request.trunk);
    call_port_set_route_from_registration(port, request.targets, request.outbound_proxy, request.registration);
    call_port_send_invite(port);
    return slot;
}
