// webadmin/page_fragments.cpp -- the delegated page variables' generators
// (see the header).
#include "webadmin/page_fragments.h"

#include "accounts/alias_index.h"
#include "accounts/button_profile_rows.h"
#include "accounts/http_session.h"
#include "accounts/rates.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/web_text.h"
#include "web/http_request.h"
#include "web/http_sessions.h"
#include "webadmin/account_list.h"
#include "webadmin/adrbook_access.h"
#include "webadmin/adrbook_pages.h"
#include "webadmin/button_pages.h"
#include "webadmin/call_record_lists.h"
#include "webadmin/dial_plan_actions.h"
#include "webadmin/dial_plan_csv.h"
#include "webadmin/dial_plan_pages.h"
#include "webadmin/domain_list.h"
#include "webadmin/mailbox_lists.h"
#include "webadmin/trunk_form.h"
#include "webadmin/trunk_list.h"
#include "webadmin/trunk_text.h"
#include "webcontent/active_call_list.h"
#include "webcontent/feature_tests.h"
#include "webcontent/page_variables.h"
#include "webcontent/web_texts.h"
#include "webcontent/variable_command.h"

// Fills the places of a web page that stand for generated content, passing session values and
// words of the variable's command to list and form builders. Session level and domain are checked
// here before restricted content is requested, and a refusal usually adds nothing to page_buffer.
// Session values such as domain, dialplan, button and trunk select what is shown. The load
// functions write session values instead of page text, so they have to run before the parts of the
// page that display those values.
void page_fragment_domain_list(http_request& request, const str& command, const str& group)
{
    if (!is_system_admin_session(request))
        return;
    emit_domain_list(request.page_buffer, group, command_field(command, 1), command_field(command, 2));
}

// Smaller levels have more rights, so this admits domain administrators and those above them. It
// also rules out a missing session, which lets its callers use request.session without another
// test.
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
    // The command lists groups of three words: type, page and label key. The first group is at 1
    // to 3, the next at 4 to 6, and a missing type or page ends the list.
    for (int i = 1;; i += 3) {
        str type = command_field(command, i);
        str page = command_field(command, i + 1);
        if (type.empty() || page.empty())
            break;
        pages[type] = page;
        // Both maps use the type as key, so they hold the same types, and a type given twice keeps
        // its last page and label.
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
    // With no domain chosen in the session there is nothing to list, so the builder is not called.
    if (domain_id != 0)
        emit_mac_list(request.page_buffer, domain_id);
}

// The session's plan when this session may see it; empty otherwise.
static str visible_dial_plan(const http_request& request)
{
    // The plan id comes from the session, so it is checked against the session's level and domain
    // at each use. It is returned as text, and callers take empty as "no plan to show".
    str plan = request.session->variable("dialplan");
    return dial_plan_visible(request.session->level, request.session->variable("domain"), plan.to_int()) ? plan
                                                                                                         : str();
}

void page_fragment_dial_plan_list(http_request& request, const str& command, const str& group)
{
    if (administrator_session(request))
        emit_dial_plan_list(request.page_buffer, request.session->variable("domain"), group,
                            command_field(command, 1));
}

void page_fragment_dial_plan_link_list(http_request& request, const str& command, const str&)
{
    // The second argument is a link pattern that arrives encoded in a single command word, so it
    // is decoded first.
    if (administrator_session(request))
        emit_dial_plan_link_list(request.page_buffer, request.session->variable("domain"),
                                 decode_query_to_lines(command_field(command, 1)));
}

void page_fragment_dial_plan_show(http_request& request, const str& command, const str& group)
{
    // The administrator test must stand first, because the domain is read through the session
    // pointer.
    if (!administrator_session(request) || request.session->number("domain") == 0)
        return;
    str plan = visible_dial_plan(request);
    // A hidden or unset plan ends here, before labels are translated.
    if (plan.empty())
        return;
    dial_plan_trunk_labels labels;
    // The four labels are taken by position from words 1 to 4, so a page that leaves one out
    // shifts those behind it.
    labels.blocked = dict_translate_for_session(request, group, command_field(command, 1));
    labels.local = dict_translate_for_session(request, group, command_field(command, 2));
    labels.other = dict_translate_for_session(request, group, command_field(command, 3));
    labels.any_local = dict_translate_for_session(request, group, command_field(command, 4));
    emit_dial_plan_show(request.page_buffer, request.session->variable("domain"), plan, labels, group);
}

void page_fragment_dial_plan_txt(http_request& request, const str&, const str&)
{
    // Unlike the table above, a hidden plan does not end the method: the builder is called with an
    // empty plan.
    if (administrator_session(request) && request.session->number("domain") != 0)
        emit_dial_plan_txt(request.page_buffer, visible_dial_plan(request));
}

void page_fragment_load_dialplan(http_request& request, const str& command, const str&)
{
    // No page buffer is passed; the form's values go into the session.
    if (administrator_session(request))
        load_dial_plan_form(*request.session, command_field(command, 1));
}

void page_fragment_button_list(http_request& request, const str& command, const str&)
{
    if (administrator_session(request))
        emit_button_list(request.page_buffer, request.session->variables, command_field(command, 1));
}

// The options of the key editor from the words after the group: a=b=c gives
// "a", b (or a) translated, and with_extra c.
static button_options button_option_words(http_request& request, const str& command, bool with_extra)
{
    // The dictionary group is the first command word here, not the group argument that the button
    // functions leave unused.
    str group = command_field(command, 1);
    button_options options;
    // Options start at word 2 and end at the first empty word, so their number is not fixed.
    for (int i = 2;; i++) {
        str word = command_field(command, i);
        if (word.empty())
            break;
        str value = word.field(0, '=');
        str key = word.field(1, '=');
        // A word without '=' serves as both value and text key. "a=b=c" gives "a", the translation
        // of "b", and "c" when with_extra is set; without it, "c" is dropped.
        str text = dict_translate_for_session(request, group, key.empty() ? value : key);
        options.push_back(with_extra ? str::format("%s %s %s", value, text, word.field(2, '='))
                                     : str::format("%s %s", value, text));
    }
    return options;
}

// A profile that the session may see: any for the system administrator,
// else one of the session's domain.
static bool button_profile_visible(const http_request& request, const str& profile)
{
    // The system administrator passes before the profile is looked at, so true does not prove that
    // the row exists.
    if (request.session->level == level_system_admin)
        return true;
    int row = profile.to_int();
    // The row number is tested before the table is read, so an unset profile is simply not
    // visible. The domains are compared as text.
    return row > 0 && button_lists.get(row, column::domain) == request.session->variable("domain");
}

void page_fragment_button_show(http_request& request, const str& command, const str&)
{
    // Ordinary users are admitted too, which is why the profile itself is checked next.
    if (request.session == nullptr || request.session->level > level_user)
        return;
    str profile = request.session->variable("button");
    // A profile of another domain is replaced by an empty one, and the editor is still emitted
    // with its options.
    if (!button_profile_visible(request, profile))
        profile = str();
    emit_button_show(request.page_buffer, profile, button_option_words(request, command, true));
}

void page_fragment_button_user(http_request& request, const str& command, const str&)
{
    if (request.session == nullptr || request.session->level > level_user)
        return;
    // The profile comes from the account's own setting, not from the session's "button" value, and
    // still has to pass the domain check.
    str profile(account_button_profile(request.session->number("id")), 0);
    if (!button_profile_visible(request, profile))
        profile = str();
    // The false leaves the third part of each option word out of the list.
    emit_button_show(request.page_buffer, profile, button_option_words(request, command, false));
}

void page_fragment_button_profile_txt(http_request& request, const str&, const str&)
{
    if (request.session == nullptr || request.session->level > level_user)
        return;
    str profile = request.session->variable("button");
    // Here a profile that is not visible produces no output, in contrast to the editor, which is
    // shown empty.
    if (button_profile_visible(request, profile))
        emit_button_profile_txt(request.page_buffer, request.session->number("domain"), profile);
}

// The scope a call list may show the session: false when none; domain_scope
// set for a domain administrator whatever the marker asks.
static bool call_list_scope(const http_request& request, const str& command, bool& domain_scope)
{
    // domain_scope is not written on this path, so callers may use it only after a true result.
    if (request.session == nullptr || request.session->level > level_domain_admin)
        return false;
    // A domain administrator gets true with or without the marker word. A system administrator
    // gets true only with the word, and otherwise sees calls beyond one domain.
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
    // The same scope rule as for the current calls; the history in addition takes its length from
    // cdr_list_size().
    if (call_list_scope(request, command, domain_scope))
        emit_call_history(request.page_buffer, domain_scope, request.session->number("domain"), cdr_list_size());
}

static int session_account(const http_request& request)
{
    // Zero stands for "no account", which is also the result without a session, so callers need
    // not test the pointer.
    return request.session == nullptr ? 0 : request.session->number("id");
}

void page_fragment_missed(http_request& request, const str&, const str&)
{
    // The last argument chooses the list: false for missed calls, true for all calls. The three
    // functions below differ only in this flag and in the page style.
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
    // The group word is used as the page for the delete links here, not as a dictionary group. The
    // row test covers a session whose account has since been deleted.
    if (account != 0 && users.has_row(account))
        emit_mailbox(request.page_buffer, account, group);
}

void page_fragment_pac_mailbox(http_request& request, const str&, const str& group)
{
    int account = session_account(request);
    // The group again names the page that handles the deletion; the rows take the portal's form.
    if (account != 0)
        emit_pac_mailbox(request.page_buffer, account, group);
}

static void emit_session_adrbook_list(http_request& request, const str& command, int account_id, bool shared)
{
    // The session is used without a test, so callers must have ruled out a missing one. Search
    // text and length limit come from the session, so they apply to each of the three lists below.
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
    // The command word names a session variable, and that variable holds the entry's id: the word
    // "adr" reads the id from the session value "adr".
    str entry = session.variable(command_field(command, 1));
    // An entry that the session may not read is passed as empty, so the form code still runs but
    // gets no id to load.
    emit_adrbook_form(session, adrbook_row_readable(session, entry.to_int()) ? entry : str());
}

static bool domain_trunk(const http_request& request, int trunk_id)
{
    // The id and the row are tested before the domain is read. The session is used unchecked, so
    // callers need the administrator test first.
    return trunk_id > 0 && trunks.has_row(trunk_id) &&
           trunks.get(trunk_id, column::domain) == request.session->variable("domain");
}

void page_fragment_trunk_list(http_request& request, const str& command, const str& group)
{
    if (!administrator_session(request))
        return;
    int domain_id = request.session->number("domain");
    // Without a domain no list is written, even for the system administrator, whose rights are
    // passed on as a flag below.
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
    // Only a trunk of the session's current domain is written out, whatever the level. The
    // finished text is escaped as a whole, so the text builder need not deal with escaping.
    if (domain_trunk(request, trunk_id))
        request.page_buffer.append(octal_escape(emit_trunk_txt(trunk_id)));
}

void page_fragment_load_trunk(http_request& request, const str& command, const str&)
{
    if (!administrator_session(request))
        return;
    // The id is reached indirectly, through the session variable that the command names. The text
    // is kept beside the number because the form takes the id as text.
    str trunk_text = request.session->variable(command_field(command, 1));
    emit_trunk_form(*request.session, domain_trunk(request, trunk_text.to_int()) ? trunk_text : str());
}

void page_fragment_load_rates(http_request& request, const str& command, const str&)
{
    if (!administrator_session(request))
        return;
    int trunk_id = request.session->number(command_field(command, 1));
    // A trunk of the session's domain is enough for both administrator levels; the system
    // administrator may also load the rates of a trunk in another domain. The CSV text goes into
    // the session value "rates" and not onto the page.
    if (domain_trunk(request, trunk_id) || (is_system_admin_session(request) && trunks.has_row(trunk_id)))
        request.session->variables["rates"] = export_rates_csv(trunk_id);
}
