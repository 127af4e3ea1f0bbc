// provisioning/template_values.cpp -- the values of the template directives
// (see the header).
#include "provisioning/template_values.h"

#include <algorithm>

#include "accounts/account_fields.h"
#include "accounts/button_profile_rows.h"
#include "accounts/caller_identity.h"
#include "accounts/domains.h"
#include "accounts/languages.h"
#include "accounts/permission_lists.h"
#include "accounts/timezones.h"
#include "accounts/tz_parameters.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "net/host_network.h"
#include "net/ip_adr.h"
#include "net/web_listeners.h"
#include "provisioning/template_syntax.h"
#include "provisioning/vendor_dial_plans.h"
#include "runtime/log.h"
#include "runtime/web_text.h"
#include "security/md5.h"
#include "settings/settings.h"
#include "sip/address_placeholders.h"
#include "sip/sip_ports.h"
#include "db/select_all.h"

namespace {

// A missing word reads as empty, so directives with optional words need no length check of their
// own.
str word_at(const std::vector<str>& words, size_t index)
{
    return index < words.size() ? words[index] : str();
}

str variable(const template_context& c, const char* name)
{
    auto it = c.variables->find(str(name));
    return it == c.variables->end() ? str() : it->second;
}

str requester(const template_context& c)
{
    return variable(c, "ip");
}

// Our address toward the phone, as the outside sees it.
str own_address(const template_context& c)
{
    // A 16-byte address is IPv6 and is written as it is; an IPv4 one goes through replace_address,
    // which may put another address in its place.
    str own = get_local_ip_for(requester(c));
    if (own.length() == 16)
        return ip_to_string(own, true);
    return replace_address(ip_to_string(own, false));
}

ip_adr own_sip_address(const template_context& c, int transport)
{
    return get_local_sip_address(str(), sip_transport(transport), requester(c));
}

int transport_named(const str& word)
{
    // Any word other than tls and tcp, an empty one included, means UDP.
    if (word.equals_nocase("tls"))
        return sip_transport::tls;
    return word.equals_nocase("tcp") ? sip_transport::tcp : sip_transport::udp;
}

str own_web_url(const template_context& c, bool https, const str& resource)
{
    // The port is asked for with the phone's address, as in own_address, so host and port suit the
    // same requester. Without a resource the path is "prov".
    str port;
    get_own_web_port(port, https, requester(c));
    return str::format("%s://%s:%s/%s", https ? "https" : "http", own_address(c), port,
                       resource.empty() ? str("prov") : resource);
}

// Builds the URL of a file named by a parameter. With the value a.bin, a third word fw and web
// port 8080, the result ends in :8080/fw/a.bin. A missing or empty parameter gives an empty
// result.
str http_resource(const template_context& c, const std::vector<str>& words)
{
    str value;
    if (!find_pnp_parameter(word_at(words, 1), value) || value.empty())
        return str();
    // A value that is already a full URL is used unchanged, and the directory word is ignored. The
    // prefix is compared in lower case only.
    if (value.left(7) == "http://" || value.left(8) == "https://")
        return value;
    str dir = words.size() > 2 ? words[2] : str("prov");
    str port;
    get_own_web_port(port, false, requester(c));
    // 80 is the default port of http, so it is left out of the URL.
    if (port == "80")
        return str::format("http://%s/%s/%s", own_address(c), dir, value);
    return str::format("http://%s:%s/%s/%s", own_address(c), port, dir, value);
}

str outbound_proxy(const template_context& c, const str& parameter)
{
    int domain = get_account_domain(c.account);
    // This setting takes precedence over everything below: the proxy is then the bare domain name,
    // with neither port nor transport.
    if (setting_equals(setting_provision_domain_name, str::t))
        return "sip:" + get_domain_name(domain);
    // The parameter decides when it is named and exists. Otherwise TLS is preferred, then TCP,
    // each only if its port is set, and UDP remains.
    int transport = sip_transport::udp;
    str value;
    if (!parameter.empty() && find_pnp_parameter(parameter, value))
        transport = transport_named(value);
    else if (!get_setting(setting_ip_sip_tls_port).empty())
        transport = sip_transport::tls;
    else if (!get_setting(setting_ip_sip_tcp_port).empty())
        transport = sip_transport::tcp;
    ip_adr own = own_sip_address(c, transport);
    // Treated as in own_address, but starting from the address that belongs to the chosen SIP
    // transport, since the port is taken from the same result.
    str host = own.adr.length() == 16 ? ip_to_string(own.adr, true) : replace_address(ip_to_string(own.adr, false));
    str uri = str::format("sip:%s:%d", host, own.port);
    // Only TLS and TCP are marked in the URI; a URI without the mark stands for UDP here.
    if (transport == sip_transport::tls)
        return uri + ";transport=tls";
    return transport == sip_transport::tcp ? uri + ";transport=tcp" : uri;
}

// "sip:<n-th word>@<domain>" of a list column of the extension.
str list_uri(const template_context& c, const char* column_name, const str& index)
{
    // Counts from 1, so with a column of "41 42" the index 2 gives sip:42@ and the domain. An
    // index below 1 or past the end gives an empty result.
    int n = index.to_int();
    if (n <= 0)
        return str();
    std::vector<str> entries = template_words(get_extension_field(c.account, column_name));
    if ((size_t)n > entries.size() || entries[n - 1].empty())
        return str();
    return str::format("sip:%s@%s", entries[n - 1], get_domain_name(get_account_domain(c.account)));
}

// Kind 0 the address, 1 the port, 2 both, 3 the packet size of the n-th
// multicast paging group of the account's domain (from 0).
str multicast_parameter(int account, int n, int kind)
{
    // The table is searched by text, so the domain number is turned into its decimal form.
    str domain(get_account_domain(account), 0);
    int skipped = 0;
    for (int group : users.select_rows_2(column::domain, domain, column::type, "hoots", all_rows, 0, false)) {
        int hoot = users.get(group, column::id).to_int();
        // Groups of another mode are passed over before counting, so n numbers the multicast
        // groups only.
        if (hoots.get(hoot, column::mode) != "multicast")
            continue;
        // With n = 1 the first multicast group is skipped (0 < 1) and the second is used (1 < 1
        // fails).
        if (skipped++ < n)
            continue;
        str list = hoots.get(hoot, column::ext);
        // An account that is not on the group's list gets an empty value rather than the next
        // group, so a number means the same group for every account of the domain. An empty list
        // admits all accounts.
        if (!list.empty() && !account_matches_list(account, list, false))
            return str();
        str adr = hoots.get(hoot, column::ip);
        // The column holds host:port; without a colon the whole text is the address and the port
        // is empty.
        int colon = adr.find(":");
        if (kind == 0)
            return colon < 0 ? adr : adr.left(colon);
        if (kind == 1)
            return colon < 0 ? str() : adr.substr(colon + 1);
        // The packet size is a general setting and not a column of the group, yet it is given only
        // when the group exists and admits the account.
        return kind == 2 ? adr : get_setting(setting_packet_size);
    }
    return str();
}

// A mapping word "key=value": the value ends at a second "=".
void split_mapping(const str& word, str& out_key, str& out_value)
{
    // "a=b=c" gives the key a and the value b; a word without "=" is all key, with an empty value.
    int equals = word.find("=");
    out_key = equals < 0 ? word : word.left(equals);
    out_value = equals < 0 ? str() : word.substr(equals + 1).field(0, '=');
}

// Maps the type of the button numbered by word 1 to a text. Word 2 is the default and the mappings
// start at word 3.
str enum_button(const template_context& c, const std::vector<str>& words)
{
    str result = decode_query_to_lines(word_at(words, 2));
    // A button can have several rows. Each type with a mapping overwrites the result, so the last
    // one wins, while a type without a mapping leaves the earlier result alone.
    for (const str& type : account_button_types(c.account, word_at(words, 1)))
        for (size_t i = 3; i < words.size(); i++) {
            str key, value;
            split_mapping(words[i], key, value);
            if (key == type) {
                result = decode_query_to_lines(value);
                // Leaves the mapping words only, so the first mapping of a type counts and the
                // next type is still tried.
                break;
            }
        }
    return result;
}

// The field an enum directive maps; false for a kind it does not know.
bool enum_field(const template_context& c, const str& kind, const str& field, str& out_value)
{
    int domain = get_account_domain(c.account);
    // Three language names are computed by their own functions; any other field is taken as a
    // column name. lang_tones is special for a domain only.
    if (kind == "extension") {
        if (field == "lang_web")
            out_value = get_account_web_language(c.account);
        else if (field == "lang_audio")
            out_value = get_account_audio_language(c.account, domain);
        else
            out_value = get_extension_field(c.account, field);
        return true;
    }
    if (kind != "domain")
        return false;
    if (field == "lang_web")
        out_value = get_domain_web_language(domain);
    else if (field == "lang_audio")
        out_value = get_domain_audio_language(domain);
    else if (field == "lang_tones")
        out_value = get_domain_tone_language(domain);
    else
        out_value = domains.get(domain, field);
    return true;
}

// Word 1 is the kind, word 2 the field, word 3 the default, and the mappings start at word 4. For
// {enum extension lang_web en de=German}, the value de writes German and fr writes en.
bool append_enum(str& out, const template_context& c, const std::vector<str>& words)
{
    str value;
    // Without an account or with an unknown kind nothing is written, not even the default, but the
    // directive still counts as handled.
    if (c.account == 0 || !enum_field(c, word_at(words, 1).to_lower(), word_at(words, 2).to_lower(), value))
        return true;
    for (size_t i = 4; i < words.size(); i++) {
        str key, mapped;
        split_mapping(words[i], key, mapped);
        // Key and mapped text are decoded, whereas the default below is written as it stands in
        // the template; both are escaped for the encoding.
        if (decode_query_to_lines(key) == value) {
            out.append(escape_for_encoding(decode_query_to_lines(mapped), c.encoding));
            return true;
        }
    }
    out.append(escape_for_encoding(word_at(words, 3), c.encoding));
    return true;
}

// The network values and those of the request; none needs an account.
bool append_network_value(str& out, const str& key, const std::vector<str>& words, const str& directive,
                          const template_context& c)
{
    str value, port;
    if (key == "mac") {
        str mac = variable(c, "mac");
        // A request without a MAC address still yields twelve digits, so the text around the
        // directive keeps its form.
        out.append(mac.empty() ? str("000000000000") : mac);
        return true;
    }
    if (key == "tz") {
        // An account is consulted only when the level has ids; otherwise the zone stays empty.
        str zone = c.has_ids ? get_account_timezone(c.account) : str();
        str phone = requester(c);
        // The argument is cut from the directive itself, after the two letters of "tz", because
        // splitting into words would lose the spacing inside it.
        out.append(get_timezone_parameter(zone, directive.substr(2).trim(str::lws),
                                          phone.empty() ? str() : ip_to_string(phone, false)));
        return true;
    }
    if (key == "ip-adr")
        value = own_address(c);
    else if (key == "sip-udp-port")
        value = str(own_sip_address(c, sip_transport::udp).port, 0);
    else if (key == "sip-tcp-port")
        value = str(own_sip_address(c, sip_transport::tcp).port, 0);
    else if (key == "sip-tls-port")
        value = str(own_sip_address(c, sip_transport::tls).port, 0);
    else if (key == "sip-port") {
        // The parameter's value names the transport: with the value tls this gives the same port
        // as sip-tls-port.
        str parameter = word_at(words, 1);
        if (!find_pnp_parameter(parameter, value)) {
            log_at(10, 7, "PnP parameter %s not found", parameter);
            // Returns true though nothing is written: the key is known, so the other groups must
            // not be tried.
            return true;
        }
        value = str(own_sip_address(c, transport_named(value)).port, 0);
    } else if (key == "http-url" || key == "https-url")
        value = own_web_url(c, key == "https-url", word_at(words, 1));
    else if (key == "http-resource")
        value = http_resource(c, words);
    else if (key == "ldap-port")
        value = get_own_ldap_port(port, requester(c));
    else if (key == "attribute")
        value = c.variables->count(word_at(words, 1)) ? c.variables->at(word_at(words, 1)) : str();
    else if (key == "global") {
        // Secret settings (passwords) never go into a file.
        int id = find_setting_id(word_at(words, 1).to_lower());
        // For an unknown name or a secret setting the value stays empty, so the directive
        // disappears from the text.
        if (id != setting_unknown && !setting_catalogue_entry(id).secret)
            value = get_setting(id);
    } else
        return false;
    // Every branch that only sets value ends here, which is where escaping takes place; mac and tz
    // have already returned with their values unescaped.
    out.append(escape_for_encoding(value, c.encoding));
    return true;
}

// The address-book values: the current row inside an address-book loop,
// nothing outside one.
bool append_address_book_value(str& out, const str& key, const template_context& c)
{
    // Turns other keys away before any table is read.
    if (key.left(8) != "adrbook-")
        return false;
    // Outside an address-book loop c.id is an account, which must not be taken for a row number.
    int row = c.in_address_book ? c.id : 0;
    // Both name columns are read at once because adrbook-name joins them: with a blank when both
    // are filled, otherwise just the one that is there.
    str first = adrbook.get(row, column::first), name = adrbook.get(row, column::name), value;
    if (key == "adrbook-first-name")
        value = first;
    else if (key == "adrbook-last-name")
        value = name;
    else if (key == "adrbook-name")
        value = !first.empty() && !name.empty() ? first + " " + name : first + name;
    else if (key == "adrbook-number")
        value = adrbook.get(row, column::number);
    else if (key == "adrbook-speed") {
        str speed = adrbook.get(row, column::speed);
        // The first character of the stored speed dial is dropped, so "*12" is written as 12.
        value = speed.empty() ? str() : speed.substr(1);
    } else
        return false;
    // Tested only after the key is recognised, so a known key outside a loop writes nothing yet is
    // still handled, while an unknown one returns false.
    if (row != 0)
        out.append(escape_for_encoding(value, c.encoding));
    return true;
}

// Values that are appended unescaped; true when the key is one of them.
bool append_raw_account_value(str& out, const str& key, const std::vector<str>& words, const template_context& c)
{
    // Needs an account other than 0; append_account_value checks that before it calls this.
    int domain = get_account_domain(c.account);
    if (key == "dialplan") {
        // The vendor's text of the plan the domain names (the default plan
        // when it names none that exists).
        str plan = domain == 0 ? str() : domains.get(domain, column::dp);
        // Without a domain or without a plan in the domain nothing is written, but the key is
        // still handled.
        if (!plan.empty())
            out.append(get_vendor_dial_plan(plan, word_at(words, 1)));
    } else if (key == "starcode")
        out.append(domains.get(domain, word_at(words, 1)));
    else if (key == "buddy")
        out.append(list_uri(c, column::buddies, word_at(words, 1)));
    else if (key == "presence")
        out.append(list_uri(c, column::presence, word_at(words, 1)));
    else if (key == "multicast-adr")
        out.append(multicast_parameter(c.account, word_at(words, 1).to_int(), 0));
    else if (key == "multicast-port")
        out.append(multicast_parameter(c.account, word_at(words, 1).to_int(), 1));
    else if (key == "multicast-adrport")
        out.append(multicast_parameter(c.account, word_at(words, 1).to_int(), 2));
    else if (key == "multicast-size")
        out.append(multicast_parameter(c.account, word_at(words, 1).to_int(), 3));
    else if (key == "enum_button")
        out.append(enum_button(c, words));
    else
        return false;
    return true;
}

// The directives whose values are passwords or PINs.
bool is_secret_key(const str& key)
{
    // A new directive that writes a password or PIN must be added here too, or its value is not
    // collected in secrets.
    return key == "password" || key == "sip-pass" || key == "web-pass" || key == "pin" || key == "admin-pass" ||
           key == "admin-pin";
}

// The account values; each needs an account.
bool append_account_value(str& out, const str& key, const std::vector<str>& words, const template_context& c)
{
    // Comes before the account check because id also works inside an address-book loop, where the
    // account is 0 and c.id is the current row.
    if (key == "id") {
        if (c.id != 0)
            out.append(escape_for_encoding(str(c.id, 0), c.encoding));
        return true;
    }
    // Lets a known key be told from an unknown one before any account data is read. A key added to
    // the branches below or to append_raw_account_value has no effect until it is listed here as
    // well.
    static const char* const account_keys[] = {
        "account", "domain", "display-name", "mwicallback", "webhash", "password", "sip-pass", "web-pass",
        "pin", "admin-user", "admin-pass", "admin-pin", "parameter1", "parameter2", "parameter3", "lines",
        "language", "starcode", "outbound-proxy", "dialplan", "buddy", "presence", "multicast-adr",
        "multicast-port", "multicast-adrport", "multicast-size", "enum_button", "enum"};
    if (std::none_of(std::begin(account_keys), std::end(account_keys), [&](const char* k) { return key == k; }))
        return false;
    // A known key without an account writes nothing and is handled; this also keeps the lookups
    // below from running with account 0.
    if (c.account == 0)
        return true;
    // append_enum escapes and appends by itself, so its result must not pass through the escaping
    // below.
    if (key == "enum")
        return append_enum(out, c, words);
    // Must come before the common end of this method, where the value is escaped.
    if (append_raw_account_value(out, key, words, c))
        return true;
    // The chain below only chooses the value. webhash is the MD5 of the account name, a colon and
    // the web password, in hex; mwicallback puts the domain's mailbox prefix before the account
    // name.
    int a = c.account, domain = get_account_domain(a);
    str value;
    if (key == "account")
        value = get_account_name(a);
    else if (key == "domain")
        value = get_domain_name(domain);
    else if (key == "display-name")
        value = get_account_display_name(a);
    else if (key == "mwicallback")
        value = domains.get(domain, column::mb_prefix) + get_account_name(a);
    else if (key == "webhash")
        value = md5_hex(get_account_name(a) + ":" + get_extension_field(a, column::web_pass));
    else if (key == "password" || key == "sip-pass")
        value = get_extension_field(a, column::password);
    else if (key == "web-pass")
        value = get_extension_field(a, column::web_pass);
    else if (key == "pin")
        value = get_extension_field(a, column::mb_pin);
    else if (key == "admin-user")
        value = domains.get(domain, column::prov_user);
    else if (key == "admin-pass")
        value = domains.get(domain, column::prov_pass);
    else if (key == "admin-pin")
        value = domains.get(domain, column::prov_pin);
    else if (key == "parameter1")
        value = users.get(a, column::param1);
    else if (key == "parameter2")
        value = users.get(a, column::param2);
    else if (key == "parameter3")
        value = users.get(a, column::param3);
    else if (key == "lines")
        value = get_extension_field(a, column::lines);
    else if (key == "language")
        value = get_account_web_language(a);
    else if (key == "outbound-proxy")
        value = outbound_proxy(c, word_at(words, 1));
    // Escaped before it is collected, so that the entry in secrets matches the characters in the
    // finished text and can be found there.
    str written = escape_for_encoding(value, c.encoding);
    // An empty value is left out, since searching a text for an empty string would match
    // everywhere.
    if (c.secrets && !written.empty() && is_secret_key(key))
        c.secrets->push_back(written);
    out.append(written);
    return true;
}

}  // namespace

// Splits at spaces only, and runs of them produce no empty words. A tab stays part of its word.
std::vector<str> template_words(const str& directive)
{
    std::vector<str> words;
    int n = directive.length(), start = -1;
    // Runs one step past the end, where blank is true without reading a character, so the last
    // word is closed like the others. For "a b", i = 3 adds b.
    for (int i = 0; i <= n; i++) {
        bool blank = i == n || directive.at(i) == ' ';
        if (!blank && start < 0)
            start = i;
        else if (blank && start >= 0) {
            words.push_back(directive.substr(start, i - start));
            start = -1;
        }
    }
    return words;
}

// The three groups are asked in turn and the first that knows the key ends the search. False means
// that none knew it and nothing was appended.
bool append_template_value(str& out, const str& key, const std::vector<str>& words, const str& directive,
                           const template_context& context)
{
    return append_network_value(out, key, words, directive, context) ||
           append_address_book_value(out, key, context) || append_account_value(out, key, words, context);
}

bool find_pnp_parameter(const str& name, str& out_value)
{
    // Looked up for every parameter directive: the column names are made once.
    static const str name_column = column::name, value_column = column::value;
    // Row 0 means not found; out_value is then left unchanged, which callers that keep a default
    // can rely on.
    int row = pnp_parms.find_row(name_column, name);
    if (row == 0)
        return false;
    out_value = pnp_parms.get(row, value_column);
    return true;
}

// Gives the types of all rows for this button number in the account's profile, in ascending row
// order.
std::vector<str> account_button_types(int account_id, const str& number)
{
    std::vector<str> types;
    int profile = account_button_profile(account_id);
    int domain = get_account_domain(account_id);
    // A profile that belongs to another domain is ignored, so the account then has no button
    // types.
    if (button_lists.get(profile, column::domain).to_int() != domain)
        return types;
    // The number alone is searched, which finds rows of every profile; the loop below keeps those
    // of this one.
    std::vector<int> rows = buttons.select_rows(column::number, number, all_rows, 0, false);
    // The order matters to callers: run_switch takes the last type, and enum_button lets later
    // types overwrite earlier ones.
    std::sort(rows.begin(), rows.end());
    for (int row : rows)
        if (buttons.get(row, column::profile).to_int() == profile)
            types.push_back(buttons.get(row, column::type));
    return types;
}

// Collects rows account by account in the order given; this becomes the order of the passes in an
// address-book loop.
std::vector<int> address_book_rows(const std::vector<int>& accounts)
{
    std::vector<int> rows;
    for (int account : accounts) {
        str domain(get_account_domain(account), 0);
        // The account's own entries come first, then those of its domain that have no user.
        for (const str& user : {str(account, 0), str()}) {
            std::vector<int> found =
                adrbook.select_rows_2(column::domain, domain, column::user, user, all_rows, 0, false);
            // Sorted within each group only; sorting the whole result would mix own and shared
            // entries.
            std::sort(found.begin(), found.end());
            rows.insert(rows.end(), found.begin(), found.end());
        }
    }
    return rows;
}
