// calls/trunk_numbers.cpp -- numbers and destinations of trunk calls (see the
// header).
#include "calls/trunk_numbers.h"

#include <vector>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/caller_identity.h"
#include "accounts/domains.h"
#include "accounts/number_forms.h"
#include "accounts/space_words.h"
#include "accounts/validators.h"
#include "calls/call_resources.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "runtime/regex.h"
#include "sip/name_addr.h"

namespace {

// Rewrites the numbers of calls from trunks into global form and finds the account such a call is
// for. The two normalize functions each choose a number_rules record, from the trunk or from the
// domain in the URI, and share apply_number_rules, which changes From, To and the URI text.
// map_trunk_call_destination works on the parsed request_uri instead, which the caller must have
// filled before. Both steps hand their results on in the same incoming_call_values record.
const str word_true = "true";
const str word_false = "false";
const str param_user = "user";
const str value_phone = "phone";
const str scheme_sips = "sips";

// The number rules of a trunk call or of a loopback call.
struct number_rules {
    str country_code;
    str area_code;
    bool add_phone = true;   // add user=phone to From and To when missing
    bool add_plus = false;   // the provider sends global numbers without "+"
};

str code_text(const str& code)
{
    return code.empty() ? str("not set") : code;
}

// The name-addr text with its user in global form; out_global gets the
// global form of the user.
str global_name_addr(const str& text, const number_rules& rules, str& out_global)
{
    name_addr address(text);
    // A user parameter that is already there is kept, whatever its value, and with add_phone off
    // none is removed.
    if (rules.add_phone && !address.uri().has_param(param_user))
        address.uri().set_param(param_user, value_phone);
    str number = address.uri().user();
    // The "+" has to be in place before the conversion below: with add_plus, "4930123" is handed
    // over as "+4930123", so it is not taken for a local number.
    if (rules.add_plus && number.at(0) != '+')
        number = str("+") + number;
    out_global = to_global_number(rules.country_code, rules.area_code, number);
    if (number != out_global)
        address.uri().set_user(out_global);
    return address.print();
}

void log_formatted(const char* what, const str& text)
{
    if (log_enabled(0, 9))
        log_message(0, 9, str::format("Incoming: formatted %s is = %s", what, text), str::null);
}

// From, To and the URI text by the rules; the caller number is the From's
// global form. The URI's host becomes new_host unless that is empty.
void apply_number_rules(const number_rules& rules, const str& new_host, incoming_call_values& call)
{
    call.from = global_name_addr(call.from, rules, call.caller_number);
    log_formatted("From", call.from);
    str to_global;
    call.to = global_name_addr(call.to, rules, to_global);
    log_formatted("To", call.to);
    sip_uri uri(call.uri_text);
    // The request URI is a number of the provider's plan whatever `tel` says,
    // and it never gets a "+" put in front.
    if (!uri.has_param(param_user))
        uri.set_param(param_user, value_phone);
    str global = to_global_number(rules.country_code, rules.area_code, uri.user());
    if (uri.user() != global)
        uri.set_user(global);
    // Trunk calls pass their domain's name here; loopback calls pass an empty text and keep the
    // host they came with.
    if (!new_host.empty())
        uri.set_host(new_host);
    call.uri_text = uri.get_text();
    log_formatted("URI", call.uri_text);
}

// The pieces of a direct-dial entry between runs of its first character.
std::vector<str> entry_fields(const str& entry)
{
    std::vector<str> fields;
    // The first character of the entry is its delimiter, so "!a!b!t" gives "a", "b" and "t". Empty
    // pieces vanish and later ones move up: "!a!!t" gives only "a" and "t", which matters to
    // callers that read fields by position.
    int delimiter = entry.at(0);
    str piece;
    for (int i = 1; i < entry.length(); i++) {
        if (entry.at(i) != delimiter) {
            piece += (char)entry.at(i);
        } else if (!piece.empty()) {
            fields.push_back(piece);
            piece = str();
        }
    }
    // The last piece needs no closing delimiter; without this step it would be lost.
    if (!piece.empty())
        fields.push_back(piece);
    return fields;
}

// A `users` row whose `epid` is the key; an empty key names nobody.
int find_account_by_epid(const str& key)
{
    if (key.empty())
        return 0;
    if (log_enabled(1, 7))
        log_message(1, 7, str::format("Looking for EPID %s", key), str::null);
    int account = users.find_row(column::epid, key);
    // A disabled account counts as not found, so the caller goes on to search by extension or
    // number.
    if (account <= 0 || is_account_disabled(account))
        return 0;
    return account;
}

}  // namespace

void normalize_trunk_call(int trunk_id, const dialog_state_event& event, incoming_call_values& call)
{
    str trunk_name = trunks.get(trunk_id, column::name);
    str glob = trunks.get(trunk_id, column::glob);
    int domain = trunks.get(trunk_id, column::domain).to_int();
    number_rules rules;
    // These two plans fix the country code at "1" and leave the area code empty; the domain's own
    // codes are ignored.
    if (glob == "nanpa" || glob == "nanpa2") {
        rules.country_code = "1";
    } else {
        rules.country_code = domains.get(domain, column::country_code);
        rules.area_code = domains.get(domain, column::area_code);
    }
    // Only the exact word "false" switches this off; an empty column leaves it on.
    rules.add_phone = trunks.get(trunk_id, column::tel) != word_false;
    rules.add_plus = glob == "noplus";
    if (log_enabled(0, 8))
        log_message(0, 8,
                    str::format("Trunk %s@%s has country code %s, area code %s", trunk_name,
                                get_domain_name(domain), code_text(rules.country_code), code_text(rules.area_code)),
                    str::null);
    apply_number_rules(rules, get_domain_name(domain), call);
    set_trunk_dialog_credentials(event.call_id, event.trunk);
    str from_user = trunks.get(trunk_id, column::from_user);
    if (!from_user.empty()) {
        if (log_enabled(8, 8))
            log_message(8, 8, str::format("Trunk: Changing the user to %s", from_user), str::null);
        // Only the account changes here; caller_number stays the global form of the From.
        call.caller_account = find_account(domain, from_user, false);
        call.diversion_reason = "unconditional";
    }
}

void normalize_loopback_call(const dialog_state_event& event, incoming_call_values& call)
{
    // Set before the domain is looked up, so a call to an unknown domain still has the plain From
    // user as its caller number. For a known domain, apply_number_rules replaces it with the
    // global form.
    call.caller_number = name_addr(call.from).uri().user();
    if (log_enabled(3, 8))
        log_message(3, 8, str("Call from a loopback trunk"), str::null);
    int domain = find_domain(sip_uri(event.uri).host());
    if (domain == 0)
        return;
    number_rules rules;
    rules.country_code = domains.get(domain, column::country_code);
    rules.area_code = domains.get(domain, column::area_code);
    apply_number_rules(rules, str(), call);
}

void map_trunk_call_destination(int trunk_id, const dialog_state_event& event, incoming_call_values& call)
{
    int domain = trunks.get(trunk_id, column::domain).to_int();
    str key, extension, fallback;
    // Entries are tried in order and the first plain entry, or the first pattern that gives a
    // result, ends the search. Entries behind a plain one are therefore never reached.
    for (const str& entry : space_words(trunks.get(trunk_id, column::dial_extension))) {
        std::vector<str> fields = entry_fields(entry);
        // "200" is plain. "!a!b" is a pattern if it is no valid alias name: it has four characters
        // and two fields, the least that passes.
        bool pattern = !is_valid_alias_name(entry) && entry.length() > 3 && fields.size() >= 2;
        if (!pattern) {
            key = entry;
            extension = entry;
            fallback = str();
            break;
        }
        str flags = fields.size() > 2 ? fields[2] : str();
        bool by_to = flags.contains('t');
        // The secure scheme stays asked for even when this entry gives nothing.
        if (flags.contains('s'))
            call.sips_requested = true;
        // The To user comes from the event and not from call.to, so it is the text as it arrived,
        // before the number rules.
        key = by_to ? name_addr(event.to).uri().user() : call.request_uri.user();
        // The pattern sees the number in the domain's global form, so it has to be written for
        // that form. An empty result moves on to the next entry.
        extension = regex_replace(to_global_number_for_domain(domain, key), entry);
        if (!extension.empty()) {
            // The fallback is the fourth field, so flags must stand before it: in "!a!b!200" the
            // "200" is read as flags.
            fallback = fields.size() > 3 ? fields[3] : str();
            break;
        }
    }
    str trunk_name = trunks.get(trunk_id, column::name);
    bool global = trunks.get(trunk_id, column::global) == word_true;
    bool use_epid = trunks.get(trunk_id, column::use_epid) == word_true;
    int account = 0;
    if (!extension.empty()) {
        // The order is EPID, then extension, then fallback; each later search runs only while no
        // account is found.
        if (use_epid)
            account = find_account_by_epid(key);
        if (account == 0)
            account = find_account(domain, extension, global);
        if (account == 0 && !fallback.empty()) {
            if (log_enabled(1, 7))
                log_message(1, 7,
                            str::format("User not found for account %s in domain %s", extension,
                                        get_domain_name(domain)),
                            str::null);
            account = find_account(domain, fallback, global);
        }
    } else {
        key = call.request_uri.user();
        str number = to_global_number_for_domain(domain, key);
        // The global number is written back at once, so it remains in the request URI if no
        // account is found and the dial plan takes over.
        call.request_uri.set_user(number);
        if (use_epid)
            account = find_account_by_epid(key);
        if (account == 0)
            account = find_account(domain, number, global);
    }
    const char* scope = global ? "Global" : "Domain";
    if (account == 0) {
        if (log_enabled(1, 5))
            log_message(1, 5,
                        str::format("%s trunk %s@%s could not identify user for %s", scope, trunk_name,
                                    get_domain_name(domain), call.request_uri.user()),
                        str::null);
        // With the dial plan column at "true" the request URI survives for further use; otherwise
        // it is emptied. The destination fields are left untouched either way.
        if (trunks.get(trunk_id, column::dialplan) != word_true)
            call.request_uri.clear();
        return;
    }
    call.request_uri.set(get_account_uri(account, 0));
    // The scheme must follow the assignment above, which replaces the whole URI and would undo it.
    if (call.sips_requested)
        call.request_uri.set_scheme(scheme_sips);
    call.destination_account = account;
    // Taken from the account and not from the trunk, because the EPID search is not limited to the
    // trunk's domain.
    call.destination_domain = get_account_domain(account);
    if (log_enabled(1, 5))
        log_message(1, 5,
                    str::format("%s trunk %s@%s sends call to %s in domain %s", scope, trunk_name,
                                get_domain_name(domain), call.request_uri.user(),
                                get_domain_name(call.destination_domain)),
                    str::null);
}
