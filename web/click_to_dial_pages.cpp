// web/click_to_dial_pages.cpp -- the click-to-dial pages (see the header).
#include "web/click_to_dial_pages.h"

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/number_forms.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/encoding.h"
#include "runtime/log.h"
#include "security/secret_compare.h"
#include "starcodes/click_to_dial.h"
#include "web/form_origin.h"
#include "web/http_request.h"
#include "web/web_hooks.h"

namespace {

str click_query_value(const std::map<str, str>& query, const char* name)
{
    auto it = query.find(name);
    return it == query.end() ? str() : it->second;
}

// The number to call in the account's domain and the caller text (the
// query's `src`, else the account's name).
void call_parties(int account, const std::map<str, str>& query, str& out_number, str& out_caller)
{
    out_number = normalize_phone_number(get_account_domain(account), click_query_value(query, "dest"));
    out_caller = click_query_value(query, "src");
    if (out_caller.empty())
        out_caller = get_account_name(account);
}

void start_call(int account, const str& caller, const str& number, bool connect)
{
    str leg;
    if (connect)
        start_c2d2_call(leg, account, caller, number, str());
    else
        start_c2d_call(leg, account, caller, number, str());
}

// A logged-in session calls from its account (the kind that connects at
// once) when the page came from this server; true when it answered.
bool serve_for_session(http_request& request, const str& page, const std::map<str, str>& query)
{
    if (request.session == nullptr || request.session->level >= level_none)
        return false;
    int account = request.session->number("id");
    if (account == 0 || !users.has_row(account))
        return false;
    str number, caller;
    call_parties(account, query, number, caller);
    if (number.empty())
        return false;
    if (form_origin_allowed(request))
        start_call(account, caller, number, true);
    else if (log_enabled(5, 3))
        log_message(5, 3, str::format("Click-to-dial from %s refused: the request came from another site",
                                      request.peer_text()), str::null);
    web_serve_file(request, page, str());
    return true;
}

// The credentials of a request without a session, "name:password": the
// Basic header, else the query's `auth`. A header name without a domain
// stands for the user's own name while there is only one domain.
str presented_credentials(const http_request& request, const str& user, const std::map<str, str>& query)
{
    str header = request.request_head.header_value("Authorization", ':', " \t");
    if (header.empty())
        return click_query_value(query, "auth");
    str credentials = base64_decode(header.trim(str(" \t")).field(1, ' '));
    int colon = credentials.find(str(":"));
    str name = colon < 0 ? credentials : credentials.left(colon);
    if (name.fields_from(1, '@').empty() && domains.row_count() == 1 && name == user.field(0, '@'))
        credentials = user + ":" + (colon < 0 ? str() : credentials.substr(colon + 1));
    return credentials;
}

}  // namespace

bool is_click_to_dial_page(const str& page)
{
    return page == "remote_call.htm" || page == "pac_remote_call.htm";
}

void serve_click_to_dial_page(http_request& request, const str& page, const std::map<str, str>& query)
{
    if (serve_for_session(request, page, query))
        return;
    str user = click_query_value(query, "user");
    int account = find_account_by_address(user, false);
    if (account != 0 && is_extension_account(account)) {
        str number, caller;
        call_parties(account, query, number, caller);
        str credentials = presented_credentials(request, user, query);
        str web_pass = get_extension_field(account, column::web_pass);
        bool right = !web_pass.empty() && secrets_equal(credentials, user + ":" + web_pass);
        if (right && !number.empty()) {
            start_call(account, caller, number, click_query_value(query, "connect") == "true");
            web_serve_file(request, page, str());
            return;
        }
        // Wrong credentials pay the pause of a failed login, so that a
        // password cannot be guessed at speed.
        if (!right && !credentials.empty())
            request.slowdown(5);
    }
    request.send_unauthorized(user.fields_from(1, '@'));
}
