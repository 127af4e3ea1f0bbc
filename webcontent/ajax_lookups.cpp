// webcontent/ajax_lookups.cpp -- the lookup actions (see the header).
#include "webcontent/ajax_lookups.h"

#include "accounts/http_session.h"
#include "webcontent/ajax_envelopes.h"
#include "webcontent/name_checks.h"
#include "webcontent/search_suggestions.h"

namespace {

// A missing parameter and an empty one both come back as the empty text, so callers cannot tell
// them apart. The search uses find because the map is const and a lookup must not add entries to
// it.
str lookup_parameter(const std::map<str, str>& parameters, const char* name)
{
    auto it = parameters.find(name);
    return it == parameters.end() ? str() : it->second;
}

// One common signature lets the table below hold every list. Only the address book uses the
// account id; the other wrappers drop it.
typedef str (*lookup_suggestion_list)(const str& prefix, int domain_id, int account_id);

str lookup_extension_list(const str& prefix, int domain_id, int) { return ajax_extension_list(prefix, domain_id); }
str lookup_attendant_list(const str& prefix, int domain_id, int) { return ajax_attendant_list(prefix, domain_id); }
str lookup_conference_list(const str& prefix, int domain_id, int) { return ajax_conference_room_list(prefix, domain_id); }
str lookup_service_flag_list(const str& prefix, int domain_id, int) { return ajax_service_flag_list(prefix, domain_id); }
str lookup_ivr_list(const str& prefix, int domain_id, int) { return ajax_ivr_list(prefix, domain_id); }
str lookup_speed_codes(const str& prefix, int domain_id, int) { return ajax_speed_codes(prefix, domain_id); }
str lookup_adrbook_list(const str& prefix, int domain_id, int account_id)
{
    return ajax_search_adrbook(prefix, domain_id, account_id);
}
str lookup_account_list(const str& prefix, int domain_id, int) { return ajax_search_accounts(prefix, domain_id); }

struct lookup_suggestion_source {
    const char* parameter;
    lookup_suggestion_list list;
};

// The first of these parameters that is not empty picks the list.
const lookup_suggestion_source lookup_suggestion_sources[] = {
    {"extension", lookup_extension_list}, {"autoattendant", lookup_attendant_list}, {"conference", lookup_conference_list},
    {"serviceflag", lookup_service_flag_list}, {"ivr", lookup_ivr_list}, {"speed", lookup_speed_codes},
    {"adrbook", lookup_adrbook_list}, {"accounts", lookup_account_list},
};

// Table order decides when several parameters are filled: with "extension" empty, "ivr" set to "7"
// and "speed" set to "1", the first is skipped, "ivr" answers and "speed" is never read.
bool lookup_search_suggest(const std::map<str, str>& parameters, int domain_id, int account_id, int level, str& out_text)
{
    for (const lookup_suggestion_source& source : lookup_suggestion_sources) {
        str prefix = lookup_parameter(parameters, source.parameter);
        if (prefix.empty())
            continue;
        // Without a login the answer is an empty envelope and no list function is called. It still
        // counts as answered, so the page gets a well-formed empty list. The str() is needed
        // because two plain character pointers cannot be added.
        if (level >= level_none)
            out_text = str(list_envelope_open) + list_envelope_close;
        else
            out_text = source.list(prefix, domain_id, account_id);
        return true;
    }
    // Every search parameter was missing or empty; out_text is left untouched and the router turns
    // the false into a 404.
    return false;
}

}  // namespace

bool ajax_lookup_answer(const str& action, const std::map<str, str>& parameters, int domain_id, int account_id,
                        int level, str& out_text)
{
    // This must come before the dispatch: the checks and account lookups below never look at the
    // level, so the zero domain is all that keeps a session without a login away from a tenant's
    // names. The search receives the level as well and tests it itself.
    if (level >= level_none)
        domain_id = 0;
    if (action == "search_suggest")
        return lookup_search_suggest(parameters, domain_id, account_id, level, out_text);
    if (action == "verify_extension")
        out_text = ajax_verify_extension(lookup_parameter(parameters, "extension"), domain_id);
    else if (action == "verify_service_flag")
        out_text = ajax_verify_service_flag(lookup_parameter(parameters, "service_flag"), domain_id);
    else if (action == "verify_agents")
        out_text = ajax_verify_agents(lookup_parameter(parameters, "accounts"), domain_id);
    else if (action == "get_user_id")
        out_text = get_user_id(domain_id, lookup_parameter(parameters, "user"));
    else if (action == "get_user_type")
        out_text = get_user_type(domain_id, lookup_parameter(parameters, "user"));
    else
        return false;
    // True means the action was known, even when its text is empty; a name that was not found is
    // therefore not a 404.
    return true;
}
