// webcontent/ajax_router.cpp -- the table of AJAX actions (see the header).
#include "webcontent/ajax_router.h"

#include "accounts/account_lookup.h"
#include "runtime/log.h"
#include "runtime/text_tools.h"
#include "runtime/web_text.h"
#include "settings/settings.h"
#include "web/http_request.h"
#include "web/http_sessions.h"
#include "web/long_poll_waiters.h"
#include "web/web_hooks.h"
#include "webcontent/acd_list_answers.h"
#include "webcontent/ajax_lookups.h"
#include "webcontent/call_list_poll.h"
#include "webcontent/console_state.h"
#include "webcontent/dialplan_test.h"
#include "webcontent/pac_lists.h"
#include "webcontent/pac_state.h"
#include "webcontent/translation_editing.h"

namespace {

// What a responder works on: the request, its parameters and the values the
// session gives.
struct ajax_call {
    http_request& request;
    const str& message;
    std::map<str, str>& parameters;
    str domain_id;
    int account_id;
};

typedef void (*ajax_responder)(ajax_call& call);

void ajax_answer(http_request& request, const str& text)
{
    request.send_response(200, "Ok", "text/xml", text);
}

void ajax_not_found(http_request& request)
{
    request.send_response(404, "Not Found", "text/xml", str());
}

void ajax_session_ended(http_request& request)
{
    request.send(request.version + " 204 No Content\r\n\r\n");
}

str ajax_parameter(const ajax_call& call, const char* name)
{
    auto it = call.parameters.find(name);
    return it == call.parameters.end() ? str() : it->second;
}

// After a wait without ctrl_run_mutex the session may be gone.
void ajax_find_session_again(http_request& request)
{
    request.session = find_http_session(request.session_id);
    if (request.session == nullptr)
        request.session_id = str();
}

// The consoles answer only while the setting is exactly "false".
bool ajax_console_refused(http_request& request)
{
    if (get_setting(setting_web_console_disabled) == "false")
        return false;
    request.send_response(503, "Service Unavailable", "text/xml",
                          "PBX is running in a problem finding mode. Please contact the PBX administrator for detials");
    return true;
}

// A console's long poll: refused while consoles are disabled, empty without
// an account; 204 when its session ended during the wait. The state fills
// the text and says whether the session still exists.
typedef bool (*console_poll)(str& out, ajax_call& call, const str& session_id);

template <console_poll poll>
void ajax_console_long_poll(ajax_call& call)
{
    if (ajax_console_refused(call.request))
        return;
    if (call.account_id == 0) {
        ajax_answer(call.request, str());
        return;
    }
    str session_id = call.request.session_id;
    str text;
    bool answered = poll(text, call, session_id);
    ajax_find_session_again(call.request);
    if (!answered) {
        ajax_session_ended(call.request);
        return;
    }
    ajax_answer(call.request, text);
    clear_notification_content(session_id);
}

bool attendant_console_state(str& out, ajax_call& call, const str& session_id)
{
    return ajax_console_state(out, call.account_id, call.domain_id, session_id, ajax_parameter(call, "token"));
}

// The personal console answers its whole state after the wait.
bool personal_console_state(str& out, ajax_call& call, const str& session_id)
{
    return ajax_user_portal_state(out, call.account_id, call.domain_id, session_id);
}

void ajax_personal_state(ajax_call& call)
{
    str text;
    build_user_portal_state_xml(text, call.account_id, call.domain_id, ajax_parameter(call, "token"));
    ajax_answer(call.request, text);
}

// The console's lists and its switch, each from the session's account and
// domain.
template <void (*build)(str&, int, const str&)>
void ajax_personal_list(ajax_call& call)
{
    str text;
    build(text, call.account_id, call.domain_id);
    ajax_answer(call.request, text);
}

void ajax_csta(ajax_call& call)
{
    str cmd = ajax_parameter(call, "cmd");
    int at = call.message.find(str("\r\n\r\n"));
    str body = at < 0 ? str() : call.message.right(call.message.length() - at - 4);
    if ((cmd != "MakeCall" && cmd != "ClearCall" && cmd != "DirectedPickup") || body.empty()) {
        ajax_not_found(call.request);
        return;
    }
    // As the web dispatcher hands them over: a request that runs nothing is 200 with an empty body.
    int status = 200;
    str reason;
    str reply;
    // The console's own session decides: its address is not asked.
    process_soap_http_request(*call.request.session, false, body, status, reason, reply);
    call.request.send_response(status, reason, "application/xml", reply);
}

void ajax_send_im(ajax_call& call)
{
    int account = find_account(call.domain_id.to_int(), ajax_parameter(call, "im_dest"), false);
    if (account == 0) {
        ajax_not_found(call.request);
        return;
    }
    bool delivered = deliver_im(account, ajax_parameter(call, "im_msg"));
    log_at(5, 8, "Web: instant message for account %d %s", account, delivered ? "delivered" : "not delivered");
    ajax_answer(call.request, str());
}

// The call-list pages' poll; what the session may see is read before the
// wait, the session looked up again after it.
void ajax_call_list(ajax_call& call)
{
    call_list_viewer viewer{call.request.session->level, call.domain_id};
    str text;
    ajax_wait_call_list(text, viewer, ajax_parameter(call, "domain"), ajax_parameter(call, "token"),
                        call.request.session_id);
    ajax_find_session_again(call.request);
    ajax_answer(call.request, text);
}

// A user's page waiting for instant messages; no account, nothing to wait for.
void ajax_instant_messages(ajax_call& call)
{
    if (call.account_id == 0) {
        ajax_answer(call.request, str());
        return;
    }
    str text;
    ajax_wait_im(text, call.domain_id, call.account_id);
    ajax_find_session_again(call.request);
    ajax_answer(call.request, text);
}

bool ajax_flag(const ajax_call& call, const char* name)
{
    return ajax_parameter(call, name) == "true";
}

void ajax_load_translation_text(ajax_call& call)
{
    ajax_answer(call.request, ajax_load_translation(ajax_parameter(call, "page"), ajax_flag(call, "default"),
                                                    ajax_parameter(call, "lang"), call.request.session->level));
}

void ajax_load_template_text(ajax_call& call)
{
    ajax_answer(call.request,
                ajax_load_template(ajax_parameter(call, "domain").to_int(), ajax_parameter(call, "user").to_int(),
                                   ajax_parameter(call, "page"), ajax_flag(call, "default"),
                                   call.request.session->level));
}

void ajax_test_dial_plan(ajax_call& call)
{
    ajax_answer(call.request, ajax_dialplan_test(call.domain_id.to_int(), ajax_parameter(call, "dialplan"),
                                                 ajax_parameter(call, "input")));
}

// The queue pages poll for the queue their session shows; without one there
// is nothing to answer.
void ajax_queue_calls(ajax_call& call)
{
    int queue = call.request.session->number("queue");
    if (queue == 0) {
        ajax_not_found(call.request);
        return;
    }
    ajax_answer(call.request, ajax_acd_calls(queue, call.domain_id.to_int(), ajax_parameter(call, "c"),
                                             ajax_parameter(call, "r"), ajax_parameter(call, "w")));
    refresh_http_session(call.request, call.request.session_id);
}

void ajax_queue_agents(ajax_call& call)
{
    int queue = call.request.session->number("queue");
    if (queue == 0) {
        ajax_not_found(call.request);
        return;
    }
    ajax_answer(call.request, ajax_acd_agents(queue, call.request.session->variables));
    refresh_http_session(call.request, call.request.session_id);
}

// The suggestion lists, the name checks and the account lookups; a search
// without a search parameter is not answered (404).
void ajax_lookup(ajax_call& call)
{
    str text;
    if (!ajax_lookup_answer(ajax_parameter(call, "action"), call.parameters, call.domain_id.to_int(), call.account_id,
                            call.request.session->level, text)) {
        ajax_not_found(call.request);
        return;
    }
    ajax_answer(call.request, text);
}

struct ajax_action {
    const char* name;
    ajax_responder responder;   // null: not built yet, answered 404
};

// In the order they are compared.
const ajax_action ajax_actions[] = {
    {"verify_agents", ajax_lookup},
    {"verify_extension", ajax_lookup},
    {"verify_service_flag", ajax_lookup},
    {"search_suggest", ajax_lookup},
    {"acd_agents", ajax_queue_agents},
    {"acd_calls", ajax_queue_calls},
    {"pacusers", ajax_personal_state},
    {"pacqueue", ajax_personal_list<ajax_acd_agent_list>},
    {"pacconf", ajax_personal_list<ajax_conference_list>},
    {"pacdnd", ajax_personal_list<ajax_set_dnd>},
    {"paccalls", ajax_console_long_poll<personal_console_state>},
    {"waccalls", ajax_console_long_poll<attendant_console_state>},
    {"csta", ajax_csta},
    {"sendim", ajax_send_im},
    {"wait_for_im", ajax_instant_messages},
    {"get_user_id", ajax_lookup},
    {"get_user_type", ajax_lookup},
    {"call_list", ajax_call_list},
    {"dialplan_test", ajax_test_dial_plan},
    {"load_template", ajax_load_template_text},
    {"load_translation", ajax_load_translation_text},
};

}  // namespace

std::map<str, str> ajax_parameters(const str& target)
{
    std::map<str, str> parameters;
    int question = target.find(str("?"));
    if (question < 0)
        return parameters;
    for (const str& piece : split_to_list(target.right(target.length() - question - 1), '&')) {
        int eq = piece.find(str("="));
        str name = eq < 0 ? piece : piece.left(eq);
        if (!name.empty())
            parameters[name] = eq < 0 ? str() : decode_query_to_lines(piece.right(piece.length() - eq - 1));
    }
    return parameters;
}

void ajax_route(http_request& request, const str& message, std::map<str, str>&)
{
    str target = message.field(0, '\n').field(1, ' ');
    std::map<str, str> parameters = ajax_parameters(target);
    ajax_call call{request, message, parameters, request.session->variable("domain"), request.session->number("id")};
    str action = ajax_parameter(call, "action");
    for (const ajax_action& a : ajax_actions) {
        if (action != a.name)
            continue;
        if (a.responder != nullptr) {
            a.responder(call);
            return;
        }
        break;
    }
    log_at(5, 7, "Web: no answer for AJAX action %s", action);
    ajax_not_found(request);
}
