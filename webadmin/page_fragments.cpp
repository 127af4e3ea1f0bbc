// webadmin/page_fragments.cpp -- the delegated page variables' generators
// (see the header).
#include "webadmin/page_fragments.h"

#include "accounts/alias_index.h"
#include "accounts/http_session.h"
#include "web/http_request.h"
#include "web/http_sessions.h"
#include "webadmin/account_list.h"
#include "webadmin/adrbook_access.h"
#include "webadmin/adrbook_pages.h"
#include "webadmin/domain_list.h"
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

static void emit_session_adrbook_list(http_request& request, const str& command, int account_id, bool shared)
{
    http_session& session = *request.session;
    emit_adrbook_list(request.page_buffer, session.number("domain"), account_id, session.variable("search"),
                      session.number("maxlen"), shared, command_field(command, 1));
}

void page_fragment_adrbook_list(http_request& request, const str& command, const str&)
{
    if (administrator_session(request))
        emit_session_adrbook_list(request, command, 0, true);
}

void page_fragment_padrbook_list(http_request& request, const str& command, const str&)
{
    if (request.session != nullptr)
        emit_session_adrbook_list(request, command, request.session->number("id"), false);
}

void page_fragment_dadrbook_list(http_request& request, const str& command, const str&)
{
    if (request.session != nullptr)
        emit_session_adrbook_list(request, command, request.session->number("id"), true);
}

void page_fragment_pac_adrbook(http_request& request, const str& command, const str& group)
{
    if (request.session == nullptr)
        return;
    http_session& session = *request.session;
    emit_pac_adrbook(request.page_buffer, session.number("id"), session.variable("search"), session.number("maxlen"),
                     group, command_field(command, 1));
}

void page_fragment_pac_adrbook_iphone(http_request& request, const str&, const str&)
{
    if (request.session == nullptr)
        return;
    http_session& session = *request.session;
    emit_pac_adrbook_iphone(request.page_buffer, session.number("id"), session.variable("search"),
                            session.number("maxlen"));
}

void page_fragment_load_adrbook(http_request& request, const str& command, const str&)
{
    if (request.session == nullptr)
        return;
    http_session& session = *request.session;
    str entry = session.variable(command_field(command, 1));
    emit_adrbook_form(session, adrbook_row_readable(session, entry.to_int()) ? entry : str());
}
