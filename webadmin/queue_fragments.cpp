// webadmin/queue_fragments.cpp -- the page variables of a queue's calls and
// statistics (declared in webadmin/page_fragments.h): the calls waiting in
// it now, its past calls and its day's figures for the form that follows.
// The account is the session's "id", which the request layer admits only
// within the session's domain; "queue" is set by the queue choice of an
// agent (`sq`), which checks the agent's list.
#include "webadmin/page_fragments.h"

#include "accounts/account_fields.h"
#include "accounts/http_session.h"
#include "db/schema.h"
#include "distribution/acd_call_lists.h"
#include "distribution/acd_statistics.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "web/http_request.h"
#include "webcontent/variable_command.h"
#include "webcontent/web_texts.h"

namespace {

// The queue a page shows: an agent's chosen queue, or the ACD account itself.
int shown_queue(const http_session& session)
{
    int account = session.number("id");
    if (account == 0)
        return 0;
    if (is_extension_account(account))
        return session.number("queue");
    if (is_acd_account(account))
        return account;
    return 0;
}

int history_size()
{
    str size = get_setting(setting_cdr_list_size);
    return size.is_number() ? size.to_int() : 30;
}

}

void page_fragment_queue_list(http_request& request, const str& command, const str& group)
{
    if (request.session == nullptr)
        return;
    int queue = shown_queue(*request.session);
    if (queue == 0)
        return;
    str connected = dict_translate_for_session(request, group, command_field(command, 1));
    str ringing = dict_translate_for_session(request, group, command_field(command, 2));
    str other = dict_translate_for_session(request, group, command_field(command, 3));
    // The generators start their text afresh: they get one of their own.
    str rows;
    emit_acd_current_calls(rows, request.session->number("domain"), queue, connected, ringing, other);
    request.page_buffer.append(rows);
}

void page_fragment_queue_history(http_request& request, const str&, const str&)
{
    if (request.session == nullptr)
        return;
    int account = request.session->number("id");
    if (account == 0)
        return;
    str rows;
    emit_acd_call_history(rows, account, history_size());
    request.page_buffer.append(rows);
}

void page_fragment_queue_agents(http_request& request, const str&, const str&)
{
    if (request.session == nullptr)
        return;
    int account = request.session->number("id");
    if (account != 0 && is_acd_account(account))
        build_acd_statistics(account, request.session->variables, false, false);
}
