// webadmin/page_fragments.cpp -- the delegated page variables' generators
// (see the header).
#include "webadmin/page_fragments.h"

#include "accounts/alias_index.h"
#include "accounts/http_session.h"
#include "db/schema.h"
#include "web/http_request.h"
#include "web/http_sessions.h"
#include "webadmin/account_list.h"
#include "webadmin/call_record_lists.h"
#include "webadmin/domain_list.h"
#include "webadmin/mailbox_lists.h"
#include "webcontent/active_call_list.h"
#include "webcontent/web_texts.h"
#include "webcontent/variable_command.h"

void page_fragment_domain_list(http_request& request, const str& command, const str& group)
{
    if (!is_system_admin_session(request))
        return;
    emit_domain_list(request.page_buffer, group, command_field(command, 1), command_field(command, 2));
}

static bool administrator_session(const http_request& request)
{
    return request.session != nullptr && request.session->level <= level_domain_admin;
}

void page_fragment_user_list(http_request& request, const str& command, const str& group)
{
    if (!administrator_session(request))
        return;
    std::map<str, str> pages;
    std::map<str, str> labels;
    for (int i = 1;; i += 3) {
        str type = command_field(command, i);
        str page = command_field(command, i + 1);
        if (type.empty() || page.empty())
            break;
        pages[type] = page;
        labels[type] = dict_translate_for_session(request, group, command_field(command, i + 2));
    }
    emit_user_list(request.page_buffer, request, pages, labels, request.session->variable("view_type"));
}

void page_fragment_user_index(http_request& request, const str&, const str& group)
{
    if (administrator_session(request))
        emit_user_index(request.page_buffer, request, group);
}

void page_fragment_accounts_nav(http_request& request, const str& command, const str& group)
{
    if (administrator_session(request))
        emit_accounts_nav(request.page_buffer, request, group, command_field(command, 1));
}

void page_fragment_column_headers(http_request& request, const str&, const str& group)
{
    if (administrator_session(request))
        emit_column_headers(request.page_buffer, request, group, request.session->number("domain"));
}

void page_fragment_mac_list(http_request& request, const str&, const str&)
{
    if (!administrator_session(request))
        return;
    int domain_id = request.session->number("domain");
    if (domain_id != 0)
        emit_mac_list(request.page_buffer, domain_id);
}

// The scope a call list may show the session: false when none; domain_scope
// set for a domain administrator whatever the marker asks.
static bool call_list_scope(const http_request& request, const str& command, bool& domain_scope)
{
    if (request.session == nullptr || request.session->level > level_domain_admin)
        return false;
    domain_scope = request.session->level == level_domain_admin || !command_field(command, 1).empty();
    return true;
}

void page_fragment_call_list(http_request& request, const str& command, const str& group)
{
    bool domain_scope = false;
    if (call_list_scope(request, command, domain_scope))
        emit_call_list(request.page_buffer, domain_scope, group, request.session->variable("domain"));
}

void page_fragment_call_history(http_request& request, const str& command, const str&)
{
    bool domain_scope = false;
    if (call_list_scope(request, command, domain_scope))
        emit_call_history(request.page_buffer, domain_scope, request.session->number("domain"), cdr_list_size());
}

static int session_account(const http_request& request)
{
    return request.session == nullptr ? 0 : request.session->number("id");
}

void page_fragment_missed(http_request& request, const str&, const str&)
{
    ext_call_log(request.page_buffer, session_account(request), false);
}

void page_fragment_allcalls(http_request& request, const str&, const str&)
{
    ext_call_log(request.page_buffer, session_account(request), true);
}

void page_fragment_pac_missed(http_request& request, const str&, const str&)
{
    pac_html_missed(request.page_buffer, session_account(request), false);
}

void page_fragment_pac_allcalls(http_request& request, const str&, const str&)
{
    pac_html_missed(request.page_buffer, session_account(request), true);
}

void page_fragment_mailbox(http_request& request, const str&, const str& group)
{
    int account = session_account(request);
    if (account != 0 && users.has_row(account))
        emit_mailbox(request.page_buffer, account, group);
}

void page_fragment_pac_mailbox(http_request& request, const str&, const str& group)
{
    int account = session_account(request);
    if (account != 0)
        emit_pac_mailbox(request.page_buffer, account, group);
}
