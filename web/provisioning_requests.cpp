// web/provisioning_requests.cpp -- provisioning files over HTTP (see the
// header).
#include "web/provisioning_requests.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "accounts/account_fields.h"
#include "accounts/caller_identity.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "net/host_network.h"
#include "net/stream_framing.h"
#include "runtime/encoding.h"
#include "runtime/files.h"
#include "runtime/log.h"
#include "runtime/path_confinement.h"
#include "security/secret_compare.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/provisioning_hooks.h"
#include "web/http_request.h"
#include "web/web_hooks.h"

namespace {

void log_pnp(int level, const str& text)
{
    if (log_enabled(10, level))
        log_message(10, level, text, str::null);
}

void append_once(std::vector<int>& accounts, int account)
{
    if (account != 0 && std::find(accounts.begin(), accounts.end(), account) == accounts.end())
        accounts.push_back(account);
}

// The accounts that share a MAC address with the account (its own `macs`
// rows and every row of the same address), each once in the order found;
// the account itself when there are none.
std::vector<int> accounts_sharing_a_mac(int account)
{
    std::vector<int> out;
    for (int own : macs.select_rows(column::user, str(account, 0), INT_MAX, 0, false))
        for (int row : macs.select_rows(column::adr, macs.get(own, column::adr), INT_MAX, 0, false))
            append_once(out, macs.get(row, column::user).to_int());
    if (out.empty())
        out.push_back(account);
    return out;
}

// Whether the Basic credentials carry the account's own web password (not
// the domain's provisioning password, not a client certificate).
bool own_password_given(int account, const str& authorization)
{
    str decoded = base64_decode(authorization.trim(str(" \t")).field(1, ' '));
    int colon = decoded.find(str(":"));
    str web_pass = get_extension_field(account, column::web_pass);
    return colon >= 0 && !web_pass.empty() && secrets_equal(decoded.substr(colon + 1), web_pass);
}

// The accounts of an authenticated caller. A `mac` in the query names the
// device: with the domain's password (or a certificate) its accounts as they
// are bound; with an extension's own password only those of them that are
// the extension or share a MAC with it, else the extension alone.
std::vector<int> accounts_of_caller(int account, const str& authorization, const str& requested_mac)
{
    std::vector<int> sharing = accounts_sharing_a_mac(account);
    if (requested_mac.empty())
        return sharing;
    std::vector<int> bound = pnp_bind_device(requested_mac);
    if (!own_password_given(account, authorization))
        return bound;
    std::vector<int> kept;
    for (int a : bound)
        if (std::find(sharing.begin(), sharing.end(), a) != sharing.end())
            append_once(kept, a);
    if (kept.empty())
        kept.push_back(account);
    return kept;
}

str provisioning_query_value(const std::map<str, str>& query, const char* name)
{
    auto it = query.find(name);
    return it == query.end() ? str() : it->second;
}

// Answers when the entry needs credentials that are missing or wrong (true);
// otherwise appends the caller's accounts.
bool refuse_caller(http_request& request, const str& message, const std::map<str, str>& query,
                   std::vector<int>& accounts)
{
    str authorization = get_message_head(message).header_value("Authorization", ':', " \t");
    if (authorization.empty())
        authorization = provisioning_query_value(query, "authorization");
    int account = 0, domain = 0;
    if (!web_authenticate(request, authorization, account, domain)) {
        if (!authorization.empty()) {
            request.send_error("400 Check Authorization", "Check the password settings on your device");
            if (account == 0)
                log_pnp(7, "Invalid Auth from unknown user: 400 Check Authorization to the sender");
            else
                log_pnp(7, str::format("Invalid Auth from user %s: 400 Check Authorization to the sender",
                                       get_account_address(account)));
            return true;
        }
        request.send_unauthorized(setting_catalogue_entry(setting_app_product).default_value);
        log_pnp(8, "No Auth: Challenge the sender");
        return true;
    }
    if (account != 0)
        for (int a : accounts_of_caller(account, authorization, provisioning_query_value(query, "mac")))
            append_once(accounts, a);
    return false;
}


// A stored file to stream: a regular file (a directory opens too, but has
// no bytes to send) that lies inside tftp/ with every link followed.
bool stored_file_usable(const str& path)
{
    str p = path;
    struct stat info;
    return stat(p.c_str(), &info) == 0 && S_ISREG(info.st_mode) && file_lies_inside(path, "tftp");
}

void store_upload(const str& file_name, const str& body)
{
    // The body is the phone's own file, often with its passwords: its size only.
    if (log_enabled(10, 6))
        log_message(10, 6, str::format("PnP: Receive %s:", file_name), str::format("%d bytes", body.length()));
    if (get_setting(setting_tftp_write) != "true" || !is_safe_file_name(file_name))
        return;
    str path = "tftp/" + file_name;
    if (file_exists(path) && !file_lies_inside(path, "tftp"))
        return;
    // The directory that takes the file stays inside tftp/, links followed.
    if (!make_directories(path) || !directory_lies_inside(resolved_directory_of(path), "tftp"))
        return;
    write_file(body, path);
}

}  // namespace

void serve_phone_file_transfer(http_request& request, const str& method, const str& file_name,
                               const str& message, std::map<str, str>& query)
{
    if (method == "PUT") {
        store_upload(file_name, get_message_body(message));
        request.send_ok(str(), str(), str(), false);
        return;
    }
    str path = "tftp/" + file_name;
    if (is_safe_file_name(file_name) && stored_file_usable(path) && request.send_file(path, "application/octet-stream"))
        return;
    serve_provisioning_file(request, file_name, message, query);
}

void serve_provisioning_file(http_request& request, const str& file_name, const str& message,
                             std::map<str, str>& query)
{
    log_pnp(8, str::format("Received request for file %s", file_name));
    bool requires_auth = false;
    str entry = pnp_entry_for_file(file_name, request.https ? "https" : "http", requires_auth);
    if (entry.empty()) {
        request.send_error("404 Not Found", "File " + file_name + " not found");
        log_pnp(8, str::format("Error finding %s, Send back 404 Not Found", file_name));
        return;
    }
    bool trust_mac = get_setting(setting_pnp_use_mac) == "true";
    log_pnp(8, str::format("PnP file is %s", entry));
    log_pnp(9, str::format("Trust MAC address is %s", trust_mac ? "true" : "false"));
    str mac = lookup_arp_mac(request.peer_address());
    log_pnp(8, str::format("MAC for IP %s is %s", request.peer_text(), mac.empty() ? str("not in ARP table") : mac));
    str vendor = pnp_vendor_of_mac(mac);
    if (trust_mac && !mac.empty() && vendor.empty())
        log_pnp(7, str::format("Could not identify phone vendor for MAC %s", mac));
    std::vector<int> accounts;
    if (trust_mac && !vendor.empty())
        for (int a : pnp_bind_device(mac))
            append_once(accounts, a);
    if (accounts.empty() && requires_auth) {
        if (!mac.empty())
            log_pnp(8, str::format("MAC %s is not assigned to any extension. Look for auth info.", mac));
        if (refuse_caller(request, message, query, accounts))
            return;
    }
    query["ip"] = request.peer_address();
    query["mac"] = mac;
    query["filename"] = file_name;
    str file = pnp_generate_file(accounts, entry, query);
    if (file.empty()) {
        request.send_error("404 Not Found", "File " + file_name + " is empty");
        log_pnp(8, str::format("Error generating or finding %s, Send back 404 Not Found", file_name));
        return;
    }
    bool xml = file.at(0) == '<';
    log_pnp(9, str::format(xml ? "Sending xml config file %s" : "Sending text config file %s", file_name));
    request.send_ok(file, xml ? "text/xml" : "text/plain", str(), true);
}
