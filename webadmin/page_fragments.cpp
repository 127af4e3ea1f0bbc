// webadmin/page_fragments.cpp -- the delegated page variables' generators
// (see the header).
#include "webadmin/page_fragments.h"

#include "accounts/alias_index.h"
#include "accounts/http_session.h"
#include "accounts/rates.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/web_text.h"
#include "web/http_request.h"
#include "web/http_sessions.h"
#include "webadmin/account_list.h"
#include "webadmin/domain_list.h"
#include "webadmin/trunk_form.h"
#include "webadmin/trunk_list.h"
#include "webadmin/trunk_text.h"
#include "webcontent/feature_tests.h"
#include "webcontent/page_variables.h"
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

static bool domain_trunk(const http_request& request, int trunk_id)
{
    return trunk_id > 0 && trunks.has_row(trunk_id) &&
           trunks.get(trunk_id, column::domain) == request.session->variable("domain");
}

void page_fragment_trunk_list(http_request& request, const str& command, const str& group)
{
    if (!administrator_session(request))
        return;
    int domain_id = request.session->number("domain");
    if (domain_id == 0)
        return;
    emit_trunk_list(request.page_buffer, is_system_admin_session(request), domain_id, group,
                    command_field(command, 1), feature_test(request, "trunks"));
}

void page_fragment_trunk_link_list(http_request& request, const str& command, const str&)
{
    if (administrator_session(request))
        emit_trunk_link_list(request.page_buffer, request.session->variable("domain"),
                             decode_query_to_lines(command_field(command, 1)));
}

void page_fragment_trunk_txt(http_request& request, const str&, const str&)
{
    if (!administrator_session(request))
        return;
    int trunk_id = request.session->number("trunk");
    if (domain_trunk(request, trunk_id))
        request.page_buffer.append(octal_escape(emit_trunk_txt(trunk_id)));
}

void page_fragment_load_trunk(http_request& request, const str& command, const str&)
{
    if (!administrator_session(request))
        return;
    str trunk_text = request.session->variable(command_field(command, 1));
    emit_trunk_form(*request.session, domain_trunk(request, trunk_text.to_int()) ? trunk_text : str());
}

void page_fragment_load_rates(http_request& request, const str& command, const str&)
{
    if (!administrator_session(request))
        return;
    int trunk_id = request.session->number(command_field(command, 1));
    if (domain_trunk(request, trunk_id) || (is_system_admin_session(request) && trunks.has_row(trunk_id)))
        request.session->variables["rates"] = export_rates_csv(trunk_id);
}
