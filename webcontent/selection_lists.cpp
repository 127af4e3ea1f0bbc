// webcontent/selection_lists.cpp -- the list variables of the forms (see the
// header).
#include "webcontent/selection_lists.h"

#include "accounts/account_fields.h"
#include "accounts/date_texts.h"
#include "db/column_names.h"
#include "db/moh_source.h"
#include "db/schema.h"
#include "db/table_cell_address.h"
#include "rooms/conference_lists.h"
#include "runtime/html_escape.h"
#include "runtime/lock_check.h"
#include "runtime/text_tools.h"
#include "runtime/web_text.h"
#include "settings/languages.h"
#include "settings/settings.h"
#include "sip/provisioning_hooks.h"
#include "webcontent/button_profile_select.h"
#include "web/http_request.h"
#include "webcontent/access_list_rows.h"
#include "webcontent/moh_list.h"
#include "webcontent/users_csv.h"
#include "webcontent/web_texts.h"

namespace {

// Writes the choices of form fields, and some table rows, straight into the request's page buffer.
// expand_selection_list picks a generator by the marker's name; names it does not know go to
// expand_delegated_list, whose false tells the caller to try other variables. The generators take
// their arguments by position from the command, find the current value through session variables,
// a setting or a table cell, and mark the matching option. They use the request's session without
// testing it, so the caller must have made sure that there is one.
const char* const selected_mark = " selected=\"selected\"";

// Field 0 is the variable's name, so arguments start at 1. The loops over arguments in this code
// take an empty field as the end.
str field_at(const str& command, int index)
{
    return field_of_runs(command, index, ' ');
}

// Reads without creating the variable; an absent one gives a shared empty text. The result is a
// reference into the session's map, so it holds only as long as that entry does.
const str& session_value(const http_session& session, const str& name)
{
    static const str absent;
    auto it = session.variables.find(name);
    return it == session.variables.end() ? absent : it->second;
}

// The mark brings its own leading blank, so a format can put it directly after the closing quote
// of the value.
const char* mark_if(bool selected)
{
    return selected ? selected_mark : "";
}

str translate(http_request& request, const str& group, const str& item)
{
    return dict_translate_for_session(request, group, item);
}

// The current value a key gives: the setting it names, else the cell it
// designates for the session (secrets masked).
str setting_or_cell(const http_session& session, const str& key)
{
    // Settings come first: a key that names a setting is never read as a cell address.
    int id = find_setting_id(key);
    if (id != setting_unknown)
        return get_setting(id);
    return get_table_value_by_address(session.variables, key, cell_secrets::masked);
}

// Argument 1 names the session variable with the current prompt, and the prompts to offer follow
// from argument 2 on. The surrounding select element must be in the page itself, since only
// options are written.
void list_avail_prompts(http_request& request, const str& command, const str& group)
{
    const http_session& session = *request.session;
    const str& current = session_value(session, field_at(command, 1));
    const str& language = session_value(session, "lang");
    for (int i = 2;; i++) {
        str prompt = field_at(command, i);
        if (prompt.empty())
            break;
        // A prompt without audio for the session's language is left out, even when it is the
        // current one; then no option is marked.
        if (!audio_prompt_exists(prompt, language))
            continue;
        str text = translate(request, group, prompt);
        if (prompt == current)
            request.page_buffer.append(str::format("<option value=\"%s\" selected>%s</option>\r\n", prompt, text));
        else
            request.page_buffer.append(str::format("<option value=\"%s\">%s</option>\r\n", prompt, text));
    }
}

// Every domain for the system administrator; the others see only the domain
// of their session, so that no domain learns the names of the others.
void list_domains(http_request& request, const str& command)
{
    const http_session& session = *request.session;
    int current = session_value(session, field_at(command, 1)).to_int();
    // Domain row numbers in this loop are above 0, so a session whose own domain is 0 sees no
    // domain unless it is the system administrator's.
    int own = session_value(session, "domain").to_int();
    for (int id = domains.first_row_id(); id > 0; id = domains.next_row_id(id)) {
        if (session.level != 0 && id != own)
            continue;
        str name = escape_html_entities(domains.get(id, column::name));
        // Compared as numbers. A current value of 0 matches no row, and the browser then shows the
        // first option.
        if (id == current)
            request.page_buffer.append(str::format("<option value=\"%d\" selected>%s</option>\r\n", id, name));
        else
            request.page_buffer.append(str::format("<option value=\"%d\">%s</option>\r\n", id, name));
    }
}

// Leaves the element open: the caller adds the options and must write the closing tag. The id
// serves as the form field's name too.
void open_select(str& out, const str& id)
{
    out.append(str::format("<select id=\"%s\" name=\"%s\" class=\"cCombo\">\r\n", id, id));
}

// Arguments are the session variable, which also names the field, the key of a setting with the
// words to offer, and an optional dictionary item for the empty choice.
void list_languages(http_request& request, const str& command, const str& group)
{
    str variable = field_at(command, 1);
    str key = field_at(command, 2);
    str none = field_at(command, 3);
    const str& current = session_value(*request.session, variable);
    str& out = request.page_buffer;
    open_select(out, variable);
    // The empty choice exists only when a text for it was given, and it is marked when the session
    // has no value.
    if (!none.empty())
        out.append(str::format("<option value=\"\"%s>%s</option>\r\n", mark_if(current.empty()),
                               translate(request, group, none)));
    int id = find_setting_id(key);
    // With an unknown key no words are listed, but the select is still closed below, so the page's
    // markup stays whole.
    if (id != setting_unknown) {
        str words = get_setting(id);
        for (int i = 0;; i++) {
            str word = field_of_runs(words, i, ' ');
            if (word.empty())
                break;
            // The form sends back the word itself; its translation is only what the user sees.
            out.append(str::format("<option value=\"%s\"%s>%s</option>\r\n", escape_html_entities(word),
                                   mark_if(word == current), translate(request, group, word)));
        }
    }
    out.append("</select>\r\n");
}

// Sources are offered by name; the current cell may hold a name or, written
// before sources were named, a row id: find_moh_row reads both.
void list_moh(http_request& request, const str& command, const str& group)
{
    // Arguments are the key of the current value, an optional field id and an optional text for
    // the empty choice.
    const http_session& session = *request.session;
    str key = field_at(command, 1);
    str id = field_at(command, 2);
    str none = field_at(command, 3);
    // Without its own id the field is named after the key.
    if (id.empty())
        id = key;
    const str& domain = session_value(session, "domain");
    // Resolved to a row number once, so that a stored name and an older stored id are both
    // compared by row in the loop. A result of 0 marks the empty choice.
    int current = find_moh_row(setting_or_cell(session, key), domain.to_int());
    str& out = request.page_buffer;
    open_select(out, id);
    if (!none.empty())
        out.append(str::format("<option value=\"\"%s>%s</option>\r\n", mark_if(current == 0),
                               translate(request, group, none)));
    for (int row = mohs.first_row_id(); row > 0; row = mohs.next_row_id(row)) {
        const str& owner = mohs.cell(row, column::domain);
        // A source without an owner is offered in every domain, one with an owner only in that
        // domain.
        if (!owner.empty() && owner != domain)
            continue;
        str name = escape_html_entities(mohs.get(row, column::name));
        // The name, not the row number, is the option's value, so saving the form stores a name
        // that find_moh_row can resolve later.
        out.append(str::format("<option value=\"%s\"%s>%s</option>\r\n", name, mark_if(row == current), name));
    }
    out.append("</select>\r\n");
}

// Arguments are the column of extensions to edit, which also names the field, the texts for the
// empty and the "specify" choice, and the change handler.
void list_flags(http_request& request, const str& command, const str& group)
{
    str column_name = field_at(command, 1);
    str none = field_at(command, 2);
    str specify = field_at(command, 3);
    str handler = field_at(command, 4);
    int account = session_value(*request.session, "id").to_int();
    str domain = users.get(account, column::domain);
    // Only an extension has the column. For any other account type the current value stays empty
    // and no option is marked.
    str current = account > 0 && users.get(account, column::type) == "extensions"
                      ? extensions.get(users.get(account, column::id).to_int(), column_name)
                      : str();
    str& out = request.page_buffer;
    // The handler is given as a bare function name, because "(this);" is added here.
    out.append(str::format("<select id=\"%s\" name=\"%s\" onChange=\"%s(this);\" class=\"cCombo\">\r\n", column_name,
                           column_name, handler));
    // Needs no mark: as the first option the browser shows it when no other one is selected.
    out.append(str::format("<option value=\"\">%s</option>\r\n", translate(request, group, none)));
    // The cell may hold the word "specify" instead of a flag's number, and this choice stands for
    // that case.
    out.append(str::format("<option value=\"specify\"%s>%s</option>\r\n", mark_if(current == "specify"),
                           translate(request, group, specify)));
    // Without an account there is no domain to take flags from, so the list ends after the two
    // fixed choices.
    if (account > 0) {
        int current_id = current.to_int();
        // Two numbers are in play. The option's value is the flag account's row in users, which
        // the extension's cell is compared with, while the display comes from srvflags, at the row
        // in that account's id cell.
        for (int flag : users.select_rows_2(column::type, "srvflags", column::domain, domain, 0x7fffffff, 0, false)) {
            str display = escape_html_entities(srvflags.get(users.get(flag, column::id).to_int(), column::display));
            out.append(str::format("<option value=\"%d\"%s>%s</option>\r\n", flag, mark_if(flag == current_id),
                                   display));
        }
    }
    out.append("</select>\r\n");
}

void list_certs(http_request& request, const str& command, const str& group)
{
    // Argument 1 is the CSS class of the rows. The page's group doubles as the target of the
    // delete link, so it must be the name of the page that handles "deletecert"; the second link
    // fetches the certificate by its row number.
    str css_class = field_at(command, 1);
    for (int row = certificates.first_row_id(); row > 0; row = certificates.next_row_id(row))
        request.page_buffer.append(
            str::format("<tr class=\"%s\"><td>%s</td><td>%s</td><td><a href=\"%s?deletecert=%d\"><img "
                        "src=\"img/delete.gif\" /></a><a href=\"%s?id=%d\"><img src=\"img/record.gif\" "
                        "/></a></td></tr>\r\n",
                        css_class, escape_html_entities(certificates.get(row, column::subject)),
                        escape_html_entities(certificates.get(row, column::type)), group, row,
                        "certificate.cert", row));
}

// Arguments are the session variable with the current plan, the field's name and an optional text
// for the empty choice.
void dialplan_select(http_request& request, const str& command, const str& group)
{
    const http_session& session = *request.session;
    const str& current = session_value(session, field_at(command, 1));
    str name = field_at(command, 2);
    str none = field_at(command, 3);
    str& out = request.page_buffer;
    // The empty choice is always present, unlike in the language and music lists; without a text
    // its label is blank.
    out.append(str::format("<select name=\"%s\" size=\"1\" class=\"cCombo\">\r\n<option value=\"\">%s</option>\r\n",
                           name, html_escape(none.empty() ? str() : translate(request, group, none))));
    // The domain's own plans come first, and the global ones are added behind them.
    std::vector<int> plans =
        dial_plan.select_rows(column::domain, session_value(session, "domain"), 0x7fffffff, 0, false);
    for (int plan : dial_plan.select_rows(column::global, "true", 0x7fffffff, 0, false))
        plans.push_back(plan);
    for (int plan : plans) {
        // Made into text, since the session holds the current plan as text and the two are
        // compared as such.
        str id(plan, 0);
        out.append(str::format("<option value=\"%s\"%s>%s</option>\r\n", id, mark_if(id == current),
                               html_escape(dial_plan.get(plan, column::name))));
    }
    out.append("</select>\r\n");
}

// The parameters of the system maker's own phones, under their vendor.
void pnp_parms_rows(http_request& request, const str& command)
{
    str label_class = field_at(command, 1);
    str heading_class = field_at(command, 2);
    // Collects the finished rows under their vendor, so that one heading can be written before
    // each group. The map also sorts the groups by vendor.
    std::map<str, str> rows_by_vendor;
    for (int row = pnp_parms.first_row_id(); row > 0; row = pnp_parms.next_row_id(row)) {
        // Only the text "false" switches a parameter off; an empty active cell counts as on.
        if (pnp_parms.cell(row, column::active) == "false" || pnp_parms.cell(row, column::vendor) != "orva")
            continue;
        str name = escape_html_entities(pnp_parms.get(row, column::name));
        rows_by_vendor[pnp_parms.get(row, column::vendor)].append(str::format(
            "<tr><td class=\"%s\">%s:</td><td><input name=\"%s\" id=\"%s\" type=\"text\" value=\"%s\" "
            "class=\"cText250\" /></td></tr>\r\n",
            label_class, escape_html_entities(pnp_parms.get(row, column::display)), name, name,
            escape_html_entities(pnp_parms.get(row, column::value))));
    }
    // When no parameter passed the filter the map is empty and no heading is written either.
    for (const auto& vendor : rows_by_vendor) {
        request.page_buffer.append(str::format("<tr><td class=\"%s\">%s</td></tr>\r\n", heading_class,
                                               escape_html_entities(vendor.first)));
        request.page_buffer.append(vendor.second);
    }
}

// The lists whose generators belong to other parts of the system.
bool expand_delegated_list(http_request& request, const str& name, const str& command, const str& group)
{
    const http_session& session = *request.session;
    str& out = request.page_buffer;
    // What the two arguments mean depends on the list: for "list_profiles" and "list_confrooms"
    // the first names a session variable whose value is passed on, while the time zone, dial plan
    // and melody lists get both as written.
    str a = field_at(command, 1);
    str b = field_at(command, 2);
    if (name == "list_timezones") {
        emit_timezone_select(out, session.variables, a, b, session_value(session, "lang"));
    } else if (name == "list_dialplans") {
        vendor_dial_plan_select(out, session.variables, a, b, session_value(session, "lang"));
    } else if (name == "list_melodies") {
        melody_select(out, session.variables, a, b, session_value(session, "lang"));
    } else if (name == "list_profiles") {
        emit_button_profile_select(out, session_value(session, "domain"), session_value(session, a), b,
                                   translate(request, group, field_at(command, 3)),
                                   translate(request, group, field_at(command, 4)));
    } else if (name == "list_confrooms") {
        int account = session_value(session, a).to_int();
        // Without an account no select is written at all, yet the name counts as handled and the
        // result is still true.
        if (account != 0)
            out.append(emit_conference_select(account, b, translate(request, group, field_at(command, 3))));
    } else if (name == "list_conferences") {
        out.append(emit_conference_list(group, session_value(session, a)));
    } else if (name == "moh_list") {
        emit_moh_list(out, group);
    } else if (name == "list_users") {
        get_users_csv(out, session_value(session, "domain").to_int(), users_type_labels(request, command));
    } else if (name == "list_access") {
        access_list_rows(out, group, session_value(session, "langsel"));
    } else {
        return false;
    }
    return true;
}

}

// Gives the texts for account types in the user list. Argument 1 is the dictionary group, followed
// by groups of three: type, value and dictionary item.
std::map<str, str> users_type_labels(http_request& request, const str& command)
{
    std::map<str, str> labels;
    str label_group = field_at(command, 1);
    // For "list_users grp extensions x ext" the first round takes "extensions", "x" and "ext" from
    // fields 2 to 4 and stores the translation of "ext" under "extensions"; the second starts at
    // field 5, finds it empty and stops.
    for (int i = 2;; i += 3) {
        str type = field_at(command, i);
        str value = field_at(command, i + 1);
        // The value is not stored, but it must be there: an empty one ends the list just as an
        // empty type does. A type given twice keeps its last label.
        if (type.empty() || value.empty())
            break;
        labels[type] = translate(request, label_group, field_at(command, i + 2));
    }
    return labels;
}

// True means that the name belongs to a list, even if that list turned out empty; the caller then
// stops looking.
bool expand_selection_list(http_request& request, const str& name, const str& command, const str& group)
{
    // Checked before dispatching, because the generators walk shared tables and keep references to
    // cells and session variables while they write.
    expect_ctrl_run_mutex();
    if (name == "list_avail_prompts")
        list_avail_prompts(request, command, group);
    else if (name == "list_domains")
        list_domains(request, command);
    else if (name == "list_languages")
        list_languages(request, command, group);
    else if (name == "list_moh")
        list_moh(request, command, group);
    else if (name == "list_flags")
        list_flags(request, command, group);
    else if (name == "list_certs")
        list_certs(request, command, group);
    else if (name == "dialplan_select")
        dialplan_select(request, command, group);
    else if (name == "pnp_parms")
        pnp_parms_rows(request, command);
    else
        return expand_delegated_list(request, name, command, group);
    return true;
}
