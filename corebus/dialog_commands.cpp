// corebus/dialog_commands.cpp -- the handlers of the commands that steer a
// running leg; the work on the port is done by media/.
#include "corebus/dialog_commands.h"

#include "corebus/bus_fields.h"
#include "corebus/contact_request_hooks.h"
#include "corebus/system_contact.h"
#include "media/call_port.h"
#include "media/call_port_controls.h"
#include "media/call_port_names.h"
#include "media/codec_negotiation.h"
#include "media/leg_requests.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/random.h"

namespace {

const str dc_call_id = "CallID";
const str dc_arg1 = "Arg1";
const str dc_arg2 = "Arg2";
const str dc_expires = "Expires";
const str dc_from = "From";
const str dc_to = "To";
const str dc_only = "Only";
const str dc_username = "Username";
const str dc_password = "Password";
const str dc_codec = "Codec";
const str dc_codec_lock = "CodecLock";
const str dc_add = "Add";
const str dc_sub = "Sub";
const str dc_fax = "Fax";
const str dc_registration = "Registration";
const str dc_refer = "REFER";
const str dc_refer_to = "Refer-To";
const int dc_from_tag_length = 10;

call_port* dc_named_port(const bus_fields& fields)
{
    return find_live_call_port(fields.get(dc_call_id));
}

// True (and logged) when one of the fields bound for a SIP header or URI
// holds CR, LF or NUL: such a text could add header lines of its own.
bool dc_refused(const char* command, const bus_fields& fields)
{
    return refuse_line_break(command, fields.first_line_break({"From", "To"}));
}

} // namespace

void soap_set_dialog_timeout(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    call_port* cp = dc_named_port(fields);
    if (!cp)
        return;
    str name = fields.get(dc_arg1);
    str expires = fields.get(dc_expires);
    if (expires.empty())
        call_port_clear_dialog_timeout(*cp, name);
    else
        call_port_set_dialog_timeout(*cp, name, fields.get(dc_arg2), expires.to_int());
}

void soap_clear_dialog_timeout(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    if (call_port* cp = dc_named_port(fields))
        call_port_clear_dialog_timeouts(*cp);
}

void soap_set_dialog_cid(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    if (dc_refused("SetDialogCID", fields))
        return;
    call_port* cp = dc_named_port(fields);
    if (!cp)
        return;
    call_port_send_cid_update(*cp, fields.get(dc_from), fields.get(dc_to), fields.get_exact_bool(dc_only) ? 1 : 0);
}

void soap_set_dialog_credentials(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    call_port* cp = dc_named_port(fields);
    if (!cp)
        return;
    cp->auth_user = fields.get(dc_username);
    cp->auth_pass = fields.get(dc_password);
}

void soap_set_codecs(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    if (call_port* cp = dc_named_port(fields))
        set_codecs(*cp, fields.get(dc_codec), fields.get_bool(dc_codec_lock));
}

void soap_send_reinvite(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    call_port* cp = dc_named_port(fields);
    if (!cp)
        return;
    call_port::update_peer(*cp);
    call_port_send_reinvite(*cp);
}

void soap_set_listener(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    call_port* cp = dc_named_port(fields);
    if (!cp)
        return;
    // A listener that ended is not added: its slot's next dialog would hear
    // this port.
    for (const str& leg : fields.get_all(dc_add))
        call_port_add_listener(*cp, find_live_call_port_slot(leg));
    for (const str& leg : fields.get_all(dc_sub))
        call_port_remove_listener(*cp, find_call_port_index(leg));
}

void soap_fax_detection(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    if (call_port* cp = dc_named_port(fields))
        cp->detect_fax = fields.get_exact_bool(dc_fax);
}

void soap_send_refer(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    if (dc_refused("SendRefer", fields))
        return;
    str registration = fields.get(dc_registration);
    // The phone's own address on both sides: the REFER asks it to call out.
    // The Call-ID is the leg's name on the bus (a number as given), -1 for
    // none, which is what the application later recognises the call by.
    name_addr party(fields.get(dc_from));
    name_addr from = party;
    from.set_tag(random_string(dc_from_tag_length));    // RFC 3261 8.1.1.3
    str call_id(find_call_port_name(fields.get(dc_call_id)), 1);
    sip_packet refer(dc_refer, from, party, call_id, str::null);
    refer.contacts.push_back(system_contact());
    refer.add_header(dc_refer_to, fields.get(dc_to));
    // Nothing goes out for an unknown registration.
    if (contact_request_calls.route_request)
        contact_request_calls.route_request(registration, refer);
}
