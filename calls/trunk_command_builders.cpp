// calls/trunk_command_builders.cpp -- setting up, removing and re-registering
// the core's SIP trunks.
#include <set>

#include "accounts/domains.h"
#include "calls/command_body.h"
#include "calls/command_builders.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "db/select_all.h"
#include "runtime/text_tools.h"

// Turns trunk data into the core's SetupTrunk, DeleteTrunk and ReregisterTrunk commands and sends
// them. Each command is split in two: a body function that only returns the text, and an sns_
// function that passes this text to send_sns_command. send_trunk_setup is the way in from the
// tables: it collects the trunk's row and its domain's codes, numbers and names into one
// trunk_setup_fields record and sends that. No state is kept between calls, so each setup carries
// the values the tables hold at that moment.
str setup_trunk_body(const trunk_setup_fields& f)
{
    return command_body("SetupTrunk")
        .text("Name", f.name)
        .text("TrunkName", f.trunk_name)
        .text("DisplayName", f.display_name)
        .text("Account", f.account)
        .text("Registrar", f.registrar)
        .text("Username", f.username)
        .text("Password", f.password)
        .text("OutboundProxy", f.outbound_proxy)
        .text("Expires", f.expires)
        .text("Keepalive", f.keepalive)
        .text("RequestTimeout", f.request_timeout)
        .text("RfcRtp", f.rfc_rtp)
        .text("AnalogTrunk", f.analog_trunk)
        .text("DTMF", f.dtmf)
        .text("UseUUID", f.use_uuid)
        .text("UUID", f.uuid)
        .text("InterOffice", f.inter_office)
        .text("DialPlan", f.dial_plan)
        .text_if_set("Direction", f.direction)
        .text_if_set("Disabled", f.disabled)
        .text_if_set("ProxyRequire", f.proxy_require)
        .text_if_set("Address", f.address)
        .text("Domains", f.domains)
        .text("IcidValue", f.icid_value)
        .text("DID", f.did)
        .text("AreaCode", f.area_code)
        .text("CountryCode", f.country_code)
        .finish();
}

void sns_setup_trunk(const trunk_setup_fields& f)
{
    send_sns_command(setup_trunk_body(f));
}

// The domain's numbers the trunk answers for: with a country code only the
// global "+" names, else every name; byte order, blank-separated.
static str trunk_did_list(int domain_id, bool global_only)
{
    // The set also merges equal names, so a number found in several rows is listed once.
    std::set<str> names;
    for (int row : user_alias.select_rows(column::domain, str(domain_id, 0), all_rows, 0, false)) {
        str name = user_alias.get(row, column::name);
        // With global_only, "+4930123" stays and "200" is dropped. The length test comes first
        // because an empty name has no first character to read.
        if (!global_only || (name.length() > 0 && name.data()[0] == '+'))
            names.insert(name);
    }
    return join_words(names);
}

void send_trunk_setup(int trunk_id)
{
    trunk_setup_fields f;
    // The core's name for the trunk is the row id as text, so row 12 becomes "12". The configured
    // name travels separately as TrunkName, and changing it leaves this key alone.
    f.name = str(trunk_id, 0);
    f.trunk_name = trunks.get(trunk_id, column::name);
    f.display_name = trunks.get(trunk_id, column::reg_display);
    // A gateway's account column is not read, so the field keeps its initial value even when the
    // row has something in it.
    if (!(trunks.get(trunk_id, column::type) == "gateway"))
        f.account = trunks.get(trunk_id, column::reg_account);
    f.registrar = trunks.get(trunk_id, column::reg_registrar);
    f.username = trunks.get(trunk_id, column::reg_user);
    f.password = trunks.get(trunk_id, column::reg_pass);
    f.outbound_proxy = trunks.get(trunk_id, column::outbound_proxy);
    f.address = trunks.get(trunk_id, column::aadr);
    f.keepalive = trunks.get(trunk_id, column::reg_keep);
    f.rfc_rtp = trunks.get(trunk_id, column::rfcrtp);
    f.analog_trunk = trunks.get(trunk_id, column::analog);
    f.dtmf = trunks.get(trunk_id, column::dtmf);
    f.use_uuid = trunks.get(trunk_id, column::use_uuid);
    f.request_timeout = trunks.get(trunk_id, column::request_timeout);
    f.uuid = trunks.get(trunk_id, column::uuid);
    f.proxy_require = trunks.get(trunk_id, column::require);
    f.expires = trunks.get(trunk_id, column::expires);
    f.icid_value = trunks.get(trunk_id, column::icid);
    f.direction = trunks.get(trunk_id, column::dir);
    f.disabled = trunks.get(trunk_id, column::dis);
    f.inter_office = trunks.get(trunk_id, column::interoffice);
    f.dial_plan = trunks.get(trunk_id, column::dialplan);
    int domain_id = trunks.get(trunk_id, column::domain).to_int();
    f.country_code = domains.get(domain_id, column::country_code);
    f.area_code = domains.get(domain_id, column::area_code);
    // One leading "0" is cut from the copy that is sent: "030" goes out as "30", while the
    // domain's row keeps "030".
    if (f.area_code.length() > 0 && f.area_code.data()[0] == '0')
        f.area_code = f.area_code.substr(1);
    // This tests the country code read above, so that assignment has to stay ahead of this line.
    f.did = trunk_did_list(domain_id, !f.country_code.empty());
    f.domains = get_domain_alias_names(domain_id);
    sns_setup_trunk(f);
}

// Name is the only field, so it has to be the text the trunk was set up under, which for
// send_trunk_setup is the row id.
str delete_trunk_body(const str& name)
{
    return command_body("DeleteTrunk").text("Name", name).finish();
}

void sns_delete_trunk(const str& name)
{
    send_sns_command(delete_trunk_body(name));
}

str reregister_trunk_body(const str& name)
{
    return command_body("ReregisterTrunk").text("Name", name).finish();
}

void sns_reregister_trunk(const str& name)
{
    send_sns_command(reregister_trunk_body(name));
}
