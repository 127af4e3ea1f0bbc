// trunkcalls/trunk_addresses.cpp -- the address texts of a trunk call (see
// the header).
#include "trunkcalls/trunk_addresses.h"

#include "accounts/account_lookup.h"
#include "accounts/caller_identity.h"
#include "accounts/dial_plans.h"
#include "accounts/number_forms.h"
#include "accounts/space_words.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "net/host_port.h"
#include "sip/name_addr.h"
#include "sip/sip_uri.h"
#include "runtime/lock_check.h"

namespace {

// Builds the address texts of a trunk call in two stages. make_trunk_addresses first assembles
// them from the call's parties and the trunk's row; format_trunk_party then takes one such text at
// a time and rewrites its number. The second stage tries its number sources in a fixed order and
// returns at the first that applies, so moving a branch changes which caller id is sent. Nothing
// is kept between calls.
const str param_user = "user";
const str value_phone = "phone";

// A caller's number as the trunk's provider expects it.
str trunk_form(int domain_id, int trunk_id, const str& number)
{
    // The number is normalized by the domain's rules first, and that result is then put into the
    // trunk's form.
    return format_number_for_trunk(trunk_id, normalize_phone_number(domain_id, number));
}

// The party is passed by value: the caller goes on using its own copy with the original user, and
// the display name and host carry over.
str with_number(name_addr party, const str& number)
{
    party.uri().set_user(number);
    party.uri().set_param(param_user, value_phone);
    return party.print();
}

// "host:port" has a colon too: only the SIP schemes count as one.
bool has_sip_scheme(const str& text)
{
    return text.left(4).equals_nocase("sip:") || text.left(5).equals_nocase("sips:");
}

}  // namespace

trunk_addresses make_trunk_addresses(int trunk_id, int account_id, const name_addr& from, const name_addr& to)
{
    expect_ctrl_run_mutex();
    trunk_addresses out;
    out.from = from.print();
    out.to = to.print();
    out.request_uri = to.uri().get_text();
    str reg_account = trunks.get(trunk_id, column::reg_account);
    str registrar = trunks.get(trunk_id, column::reg_registrar);
    str display = trunks.get(trunk_id, column::reg_display);
    // Both settings are needed for the registered identity; with only one of them the identity
    // comes from the account, under the trunk's display name if there is one.
    if (!reg_account.empty() && !registrar.empty()) {
        // An IPv6 address comes without its brackets; the URI needs them.
        str host = get_host_part(registrar);
        if (host.contains(':'))
            host = str::format("[%s]", format_arg(host));
        name_addr identity(sip_uri("sip", reg_account, host, get_port_part(registrar)));
        identity.set_display_name(display);
        out.identity = identity.print();
    } else if (display.empty()) {
        out.identity = get_account_name_addr(account_id, str());
    } else {
        name_addr identity(sip_uri(get_account_uri(account_id, 0)));
        identity.set_display_name(display);
        out.identity = identity.print();
    }
    str proxy = trunks.get(trunk_id, column::outbound_proxy);
    if (!proxy.empty()) {
        sip_uri uri(has_sip_scheme(proxy) ? proxy : "sip:" + proxy);
        out.outbound_proxy = uri.get_text();
    }
    return out;
}

str format_trunk_party(int domain_id, int trunk_id, bool emergency, const str& text, bool is_to)
{
    // Only the exact text "false" turns formatting off; an empty setting leaves it on.
    if (trunks.get(trunk_id, column::tel) == "false")
        return text;
    name_addr party(text);
    str user = party.uri().user();
    if (party.uri().get_param(param_user) == value_phone) {
        str trunk_number = format_number_for_trunk(trunk_id, to_global_number_for_domain(domain_id, user));
        // A number already in the trunk's form returns the original text instead of a newly
        // printed one.
        if (trunk_number == user)
            return text;
        party.uri().set_user(trunk_number);
        return party.print();
    }
    // From here on the user has to name an account of the domain; 0 means it does not, and the
    // text stays as it is.
    int account = find_account(domain_id, user, false);
    if (account == 0)
        return text;
    str registrar = trunks.get(trunk_id, column::reg_registrar);
    if (is_to) {
        if (registrar.empty())
            return text;
        party.uri().set_host(registrar);
        party.uri().set_param(param_user, value_phone);
        return party.print();
    }
    // The first entry without a pattern is only held back, because a matching pattern, the
    // account's caller id and the prefix all go before it.
    str held_default;
    // Entries are "pattern:number", or a bare number as the default. With "100 42:200 *:300" the
    // account found as 42 sends 200 and others send 300; without the last entry the others fall
    // through, reaching 100 only if they have no caller id and the trunk no prefix. The first
    // match wins, so "*" hides whatever follows it.
    for (const str& word : space_words(trunks.get(trunk_id, column::remote_party))) {
        int colon = word.find(":");
        str number = colon >= 0 ? word.substr(colon + 1) : str();
        if (number.empty()) {
            if (held_default.empty())
                held_default = with_number(party, trunk_form(domain_id, trunk_id, colon >= 0 ? word.left(colon) : word));
            continue;
        }
        str pattern = word.left(colon);
        // Compares account ids, not texts, so a pattern matches under whichever name find_account
        // resolves to the same account.
        if (pattern == "*" || find_account(domain_id, pattern, false) == account)
            return with_number(party, trunk_form(domain_id, trunk_id, number));
    }
    str caller_id = get_trunk_caller_id(account, trunk_id, emergency, user);
    if (!caller_id.empty())
        return with_number(party, trunk_form(domain_id, trunk_id, caller_id));
    str prefix = trunks.get(trunk_id, column::prefix);
    // Prefix 555 and user 42 make 55542 before the trunk's form is applied.
    if (!prefix.empty())
        return with_number(party, trunk_form(domain_id, trunk_id, prefix + user));
    if (!held_default.empty())
        return held_default;
    if (registrar.empty())
        return text;
    // Last resort with a registrar set: number and host stay, and the URI is only marked as a
    // phone number.
    party.uri().set_param(param_user, value_phone);
    return party.print();
}
