// corebus/trunk_commands.cpp -- SetupTrunk, DeleteTrunk and ReregisterTrunk.
#include "corebus/trunk_commands.h"

#include "corebus/bus_fields.h"
#include "corebus/trunk.h"
#include "net/access_list.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/text_tools.h"
#include "sip/dialog_cseqs.h"

static const str f_name = "Name";
static const str f_username = "Username";
static const str f_expires = "Expires";
static const str f_keepalive = "Keepalive";
static const str f_domains = "Domains";
static const str f_did = "DID";
static const str f_rfc_rtp = "RfcRtp";
static const str f_analog_trunk = "AnalogTrunk";
static const str f_dtmf = "DTMF";
static const str f_use_uuid = "UseUUID";
static const str f_disabled = "Disabled";
static const str default_expires = "3600";

// The plain text fields of SetupTrunk. checked: the text reaches a SIP header,
// a URI, a discovery line or a log line, where a CR, LF or NUL could start a
// line of its own. The password only feeds the Digest hash.
struct trunk_text_field {
    const char* element;
    str trunk::*member;
    bool checked;
};

static const trunk_text_field text_fields[] = {
    {"Name", &trunk::name, true},
    {"TrunkName", &trunk::trunk_name, true},
    {"DisplayName", &trunk::display_name, true},
    {"Account", &trunk::account, true},
    {"IcidValue", &trunk::icid_value, true},
    {"Registrar", &trunk::registrar, true},
    {"Password", &trunk::pass, false},
    {"Stun", &trunk::stun, true},
    {"OutboundProxy", &trunk::outbound_proxy, true},
    {"Direction", &trunk::direction, false},
    {"ProxyRequire", &trunk::proxy_require, true},
    {"UUID", &trunk::uuid, true},
    {"AreaCode", &trunk::area_code, false},
    {"CountryCode", &trunk::country_code, false},
    {"Address", &trunk::address, true},
};

// The first checked field that holds a line break or NUL, or null; the last
// four are not plain copies but reach the wire all the same.
static const char* first_broken_field(const bus_fields& fields)
{
    for (const trunk_text_field& f : text_fields)
        if (f.checked && breaks_line(fields.get(f.element)))
            return f.element;
    return fields.first_line_break({"Username", "Expires", "Domains", "DID"});
}

static void assign_fields(trunk& t, const bus_fields& fields)
{
    for (const trunk_text_field& f : text_fields)
        t.*f.member = fields.get(f.element);
    t.username = fields.get(f_username);
    if (t.username.empty())
        t.username = t.account;
    t.expires = fields.has(f_expires) ? fields.get(f_expires) : default_expires;
    str keepalive = fields.get(f_keepalive);
    if (keepalive.is_number()) {
        t.keepalive_interval = keepalive.to_int();
        t.keepalive_mode = 0;
    }
    str domains = fields.get(f_domains);
    t.first_domain = domains.field(0, ' ');
    t.domains = split_to_set(domains, ' ');
    t.dids = split_to_set(fields.get(f_did), ' ');
    t.rfc_rtp = fields.get_bool(f_rfc_rtp);
    t.analog_trunk = fields.get_bool(f_analog_trunk);
    t.dtmf = fields.get_bool(f_dtmf);
    str use_uuid = fields.get(f_use_uuid);
    // The element says whether to leave the instance out, hence the inversion.
    if (!use_uuid.empty())
        t.add_instance = use_uuid == str::f;
    t.disabled = fields.get_exact_bool(f_disabled);
}

void soap_setup_trunk(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    if (refuse_line_break("SetupTrunk", first_broken_field(fields)))
        return;
    str name = fields.get(f_name);
    trunk& t = srvtrunks[name];
    assign_fields(t, fields);
    t.start();
}

void soap_delete_trunk(const str& content)
{
    expect_srv_run_mutex();
    auto it = srvtrunks.find(bus_fields(content).get(f_name));
    if (it == srvtrunks.end())
        return;
    trunk& t = it->second;
    if (!t.call_id.empty()) {
        trunk_index_remove(trunk::index_hash, t.line);
        trunk_index_remove(trunk::index_callid, t.call_id);
        // The counter was made under the From tag, so it goes under it too.
        remove_dialog_cseq(t.call_id, t.from_tag);
    }
    access_list_set_exempt(t.name, std::vector<str>());
    srvtrunks.erase(it);
}

void soap_reregister_trunk(const str& content)
{
    expect_srv_run_mutex();
    if (trunk* t = trunk_find(bus_fields(content).get(f_name)))
        t->start();
}
