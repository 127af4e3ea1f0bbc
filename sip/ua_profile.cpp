// sip/ua_profile.cpp -- phone profile subscriptions (see the header).
#include "sip/ua_profile.h"

#include <map>

#include "net/host_network.h"
#include "net/web_listeners.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/regex.h"
#include "sip/provisioning_hooks.h"
#include "sip/sip_words.h"
#include "sip/braced_variables.h"
#include "sip/transactions.h"
#include "runtime/web_text.h"

// Answers a profile subscription without keeping state. Vendor, model and version from the event
// value select a definition, whose URL template is expanded with values from the request and the
// local host and becomes the NOTIFY body. A request without exactly one Contact, or without a
// matching definition, gets a 404 and no NOTIFY.
ua_profile_hooks ua_profile_calls = {};

namespace {

const str param_vendor = "vendor";
const str param_model = "model";
const str param_version = "version";
const str reason_unsupported = "Unsupported User-Agent";
const str event_ua_profile = "ua-profile";
// The MAC is the last 12 characters of the Request-URI user's second field
// (MAC:000413A1B2C3).
const int mac_length = 12;

// An empty expression or an empty announcement lets a test pass.
bool optional_match(const str& announced, const str& expression)
{
    return expression.empty() || announced.empty() || !regex_search(announced, expression, true).empty();
}

bool matches(const pnp_entry& e, const str& vendor, const str& model, const str& version)
{
    // An entry without a vendor expression matches no phone, so a blank definition cannot act as a
    // catch-all.
    if (e.pnp_vendor.empty())
        return false;
    // A phone that announces no vendor skips this test; model and version then decide alone.
    if (!vendor.empty() && regex_search(vendor, e.pnp_vendor, true).empty())
        return false;
    return optional_match(model, e.pnp_model) && optional_match(version, e.pnp_version);
}

// The first entry by name that matches the announcement; false when none does.
bool find_definition(const str& vendor, const str& model, const str& version, pnp_entry& out_definition)
{
    // The entries are a local copy that ends with this call, so the match is copied out, not
    // referenced.
    std::map<str, pnp_entry> entries;
    copy_pnp_entries(entries);
    for (const auto& entry : entries)
        if (matches(entry.second, vendor, model, version)) {
            out_definition = entry.second;
            return true;
        }
    return false;
}

std::map<str, str> profile_variables(const sip_packet& request, const ip_adr& source, const str& vendor,
                                     const str& model)
{
    std::map<str, str> v;
    // Address and web ports are both looked up for the phone's source address, so they belong
    // together in the URLs below.
    str own = get_local_ip_for(source.adr);
    v[str("ip-adr")] = ip_to_string(own, true);
    int tftp = ua_profile_calls.tftp_port ? ua_profile_calls.tftp_port() : 0;
    // No hook and port 0 both give an empty value, not the text "0".
    v[str("tftp-port")] = tftp > 0 ? str(tftp, 0) : str();
    str http_port, https_port;
    get_own_web_port(http_port, false, source.adr);
    get_own_web_port(https_port, true, source.adr);
    v[str("http-port")] = http_port;
    v[str("https-port")] = https_port;
    // The URI model reads "MAC:000413A1B2C3" as user and password.
    const sip_uri& uri = request.request_uri;
    // User "MAC" and password "000413A1B2C3" are joined again to "MAC:000413A1B2C3", whose field 1
    // is the MAC. With no password the user part is split as it stands.
    str user_part = uri.password().empty() ? uri.user() : str::format("%s:%s", uri.user(), uri.password());
    str mac = user_part.field(1, ':');
    // A longer field keeps its last 12 characters; a shorter one is passed on unchanged.
    v[str("mac")] = mac.length() > mac_length ? mac.right(mac_length) : mac;
    v[str("vendor")] = vendor;
    v[str("model")] = model;
    v[str("path")] = c_provisioning2;
    str https_url = str::format("https://%s:%s/%s", v[str("ip-adr")], https_port, c_provisioning2);
    str http_url = str::format("http://%s:%s/%s", v[str("ip-adr")], http_port, c_provisioning2);
    v[str("https-url")] = https_url;
    v[str("http-url")] = http_url;
    // The encoded forms let a template carry the whole URL as an argument inside another URL.
    v[str("http-arg")] = url_encode(http_url);
    v[str("https-arg")] = url_encode(https_url);
    return v;
}

void send_profile_notify(const sip_packet& request, const pnp_entry& definition, const str& body)
{
    // To and From trade places because the NOTIFY runs against the SUBSCRIBE; with the same
    // Call-ID and tags it stays in that dialog.
    sip_packet notify(m_notify, request.to, request.from, request.call_id, str::null);
    // front() relies on the caller having checked that there is exactly one Contact.
    notify.request_uri = request.contacts.front().uri();
    notify.content_type = definition.pnp_content_type;
    notify.add_header(c_subscription_state, c_subscription_state_terminated);
    notify.add_header(c_event, event_ua_profile);
    notify.bodies.push_back(body);
    send_packet(notify);
}

} // namespace

void handle_ua_profile_subscribe(const sip_packet& request, const str& event, const ip_adr& source)
{
    expect_srv_run_mutex();
    str vendor = event.get_param(param_vendor, ';');
    str model = event.get_param(param_model, ';');
    str version = event.get_param(param_version, ';');
    pnp_entry definition;
    // The Contact count is tested first, so a request with none or several is refused before the
    // definitions are copied.
    if (request.contacts.size() != 1 || !find_definition(vendor, model, version, definition)) {
        if (log_enabled(1, 5))
            log_message(1, 5, str::format("ua-profile: no definition for vendor %s model %s version %s",
                                          vendor, model, version), str::null);
        send_packet(sip_packet(404, reason_unsupported, request));
        return;
    }
    sip_packet ok(200, c_ok, request);
    ok.expires = str("0");
    // The 200 is handed over before the NOTIFY, so the subscription is accepted before its only
    // notification is sent.
    send_packet(ok);
    str body = expand_braced_variables(definition.pnp_url, profile_variables(request, source, vendor, model));
    send_profile_notify(request, definition, body);
}
