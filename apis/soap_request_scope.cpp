// apis/soap_request_scope.cpp -- parameters, domains and the caller's reach
// of the administration and account requests (see the header).
#include "apis/soap_request_scope.h"

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/domains.h"
#include "apis/soap_log_text.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"

std::map<str, str> soap_parameter_map(const str& content)
{
    std::map<str, str> out;
    // This working copy shrinks by one child per turn, so content itself stays whole. For
    // "<User>a&amp;b</User>" the map gets the key "user" with the value "a&b".
    str rest = content;
    soap_element e;
    while (soap_next_element(rest, e))
        out[e.name.to_lower()] = soap_text(e.content);
    return out;
}

// Keys were lower-cased by soap_parameter_map, so name has to be given in lower case. A missing
// element and an empty one look the same to the caller.
str soap_parameter(const std::map<str, str>& parameters, const char* name)
{
    auto it = parameters.find(name);
    return it == parameters.end() ? str() : it->second;
}

str soap_ok_item(bool ok)
{
    return ok ? "<Ok>true</Ok>" : "<Ok>false</Ok>";
}

void soap_log_invalid(const str& content)
{
    // Asked first so that the masking work is done only when the line will be logged.
    if (log_enabled(9, 5))
        log_message(9, 5, "Invalid SOAP message", soap_request_text_for_log(content));
}

bool soap_caller_reaches(const soap_caller& caller, int domain_id, const str& what)
{
    if (caller.trusted || caller.session.level == level_system_admin)
        return true;
    // Domain 0 stands for no domain and is refused here even if the session's own number is 0 too.
    if (caller.session.level == level_domain_admin && domain_id != 0 &&
        caller.session.number(c_domain) == domain_id)
        return true;
    log_at(9, 5, "SOAP: %s is outside the domain of the session (access level %d)", what, caller.session.level);
    return false;
}

int soap_domain(const soap_caller& caller, const str& name, soap_domain_use use)
{
    if (name.empty())
        return 0;
    bool exact = use == soap_domain_use::write && domains.row_count() > 1;
    int domain_id = exact ? find_domain_exact(name) : find_domain(name);
    if (domain_id == 0)
        return 0;
    // The check is made on the domain found, not on the name: a domain administrator of domain 2
    // whose read falls back to domain 1 gets -1.
    return soap_caller_reaches(caller, domain_id, str::format("Domain %s", name)) ? domain_id : -1;
}

bool soap_may_write_user_column(const soap_caller& caller, const str& name)
{
    if (caller.trusted || caller.session.level == level_system_admin)
        return true;
    // A column not listed here passes, so a new column that must stay out of a domain
    // administrator's hands has to be added. Nothing is logged on refusal.
    return name != column::domain && name != column::id && name != column::type && name != column::alias &&
           name != column::credit;
}

int soap_account_by_address(const soap_caller& caller, const str& address)
{
    str user, host;
    if (!split_account_address(address, user, host))
        return 0;
    int domain_id = soap_domain(caller, host, soap_domain_use::write);
    // Passes 0 and -1 on unchanged, so the caller can still tell an unknown domain from a refused
    // one.
    if (domain_id <= 0)
        return domain_id;
    return find_account(domain_id, user, false);
}
