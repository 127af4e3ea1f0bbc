// webadmin/system_settings_form.cpp -- the settings form of the system
// administrator (see the header).
#include "webadmin/system_settings_form.h"

#include "security/md5.h"
#include "settings/process_state.h"
#include "settings/settings.h"

const char* const unchanged_password_text = "********";

namespace {

struct host_rewrites {
    bool network = false;
    bool dhcp_server = false;
    bool dns_server = false;
};

str field_value(const std::map<str, str>& fields, const char* name)
{
    auto it = fields.find(name);
    return it == fields.end() ? str() : it->second;
}

// The confirmed value of a pair, or false when the pair changes nothing: its
// fields differ, or the first still shows the placeholder of the page.
bool confirmed_pair(const str& first, const str& second)
{
    return first == second && first != unchanged_password_text;
}

// A login name with a host part ("a@b") belongs to a domain account; the
// system administrator's name has none. A leading '@' does not count.
bool names_a_domain_account(const str& value)
{
    str name = value.trim_left('@');
    int at = name.find(str("@"));
    return at >= 0 && !name.substr(at).trim_left('@').empty();
}

// pw_pass itself is skipped: the administrator's password changes only
// through its confirmed pair, which stores the digest the logins compare.
bool skipped_field(const str& name, const str& value)
{
    if (name == "pw_pass2" || name == "email_pass2" || name == "save" || name == "session" ||
        find_setting_id(name) == setting_pw_pass)
        return true;
    return name == "pw_user" && (value.empty() || names_a_domain_account(value));
}

void note_host_rewrites(int id, host_rewrites& rewrites)
{
    if (id == setting_eth0_dhcp || id == setting_eth1_dhcp)
        rewrites.network = true;
    if (id == setting_dhcp_interface || id == setting_dns_domain_name || id == setting_eth1_dhcp)
        rewrites.dhcp_server = true;
    if (id == setting_dns_forwarder1 || id == setting_dns_forwarder2 || id == setting_eth1_dhcp)
        rewrites.dns_server = true;
}

void store_field(const str& name, const str& value, const std::map<str, str>& fields, host_rewrites& rewrites)
{
    if (name == "pw_pass1") {
        if (confirmed_pair(value, field_value(fields, "pw_pass2")))
            set_setting(setting_pw_pass, value.empty() ? str() : md5_hex(value), false);
        return;
    }
    if (name == "email_pass") {
        if (confirmed_pair(value, field_value(fields, "email_pass2")))
            set_setting(setting_email_pass, value, false);
        return;
    }
    if (skipped_field(name, value))
        return;
    int id = find_setting_id(name);
    if (id == setting_unknown)
        return;
    set_setting(id, value, false);
    note_host_rewrites(id, rewrites);
}

}

void save_system_settings(const std::map<str, str>& fields)
{
    host_rewrites rewrites;
    for (const auto& [name, value] : fields)
        store_field(name, value, fields, rewrites);
    save_settings();
    if (rewrites.network)
        request_write_host_network_config();
    if (rewrites.dhcp_server)
        request_write_dhcp_server_config();
    if (rewrites.dns_server)
        request_write_dns_server_config();
}

bool system_settings_action(http_request&, const str&, const std::map<str, str>& fields, const str&)
{
    save_system_settings(fields);
    return false;
}
