// standins/starcodes.cpp -- instant messages and star codes until they land.
#include "standins/starcodes.h"

#include <map>
#include <set>

#include "accounts/account_fields.h"
#include "accounts/caller_identity.h"
#include "accounts/number_patterns.h"
#include "calls/command_builders.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/registration_lookups.h"
#include "runtime/random.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "runtime/log.h"
#include "standins/standin_log.h"
#include "runtime/web_text.h"
#include "standins/web.h"

// Long enough that two messages never share a Call-ID.
static const int instant_message_call_id_length = 20;

int send_instant_message(int from_account, int to_account, const str& body, const str& content_type,
                         const str& subject)
{
    // The set merges subscription rows that share a Call-ID, so the returned number counts
    // distinct Call-IDs.
    std::set<str> ids;
    for (int row : find_subscriptions(to_account, str()))
        ids.insert(registrations.get(row, column::callid));
    std::map<str, str> headers;
    if (!subject.empty())
        headers[str("Subject")] = subject;
    // Runs even with an empty set of Call-IDs; the result is then 0.
    sns_send_message(ids, "MESSAGE", get_account_name_addr(from_account, str()),
                     get_account_name_addr(to_account, str()),
                     random_string(instant_message_call_id_length) + str("@pbx"), content_type, body, headers);
    return (int)ids.size();
}

void starcode::on_route(const str&, int)
{
    standin_called("starcode::on_route");
}

void starcode::on_dtmf(const str&)
{
    standin_called("starcode::on_dtmf");
}

bool starcode::on_hold(bool)
{
    standin_called("starcode::on_hold");
    return true;
}

void starcode::on_eof()
{
    standin_called("starcode::on_eof");
}

// One entry of a permission list against the target's number.
static bool permission_entry_admits(const str& entry, const str& number)
{
    if (entry == "*")
        return true;
    // A dash at the first position does not make a range, so such an entry is left to
    // match_pattern.
    int dash = entry.find(str("-"));
    // Both bounds and the account name must be numeric before they are compared as integers. With
    // "100-199", dash is 3 and the bounds are 100 and 199, both included: 150 is admitted, 200 is
    // not. If one of the three is not a number, the entry is treated as a pattern.
    if (dash > 0 && entry.left(dash).is_number() && entry.substr(dash + 1).is_number() && number.is_number()) {
        int n = number.to_int();
        return n >= entry.left(dash).to_int() && n <= entry.substr(dash + 1).to_int();
    }
    return match_pattern(number, entry);
}

bool extension_permits(int acting_account, int target_account, const str& column, bool default_result)
{
    str list = get_extension_field(acting_account, column);
    // A column of only spaces and tabs counts as empty too.
    if (list.trim(str(" \t")).empty())
        return default_result;
    str number = get_account_name(target_account);
    for (int i = 0;; i++) {
        str entry = list.field(i, ' ');
        // Running out of entries refuses the target; default_result plays no part once the list
        // has content.
        if (entry.empty())
            return false;
        if (permission_entry_admits(entry, number))
            return true;
    }
}

str get_pbx_base_url()
{
    standin_called("get_pbx_base_url");
    str port = get_setting(setting_ip_http_port);
    // The port setting is compared as text, and port 80 is left out because it is the HTTP
    // default.
    return port == "80" ? str("http://localhost") : str::format("http://localhost:%s", port);
}

str make_click_to_dial_link(int account_id, const str& number, int)
{
    standin_called("make_click_to_dial_link");
    return str::format("%s/c2d.htm?user=%d&dest=%s", get_pbx_base_url(), account_id, url_encode(number));
}
