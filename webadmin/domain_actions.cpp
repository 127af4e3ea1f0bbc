// webadmin/domain_actions.cpp -- the domain form actions (see the header).
#include "webadmin/domain_actions.h"

#include "accounts/domain_archive.h"
#include "accounts/domain_create.h"
#include "accounts/domain_delete.h"
#include "accounts/domains.h"
#include "accounts/http_session.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "web/http_request.h"
#include "web/http_sessions.h"
#include "webadmin/form_dispatch.h"
#include "webcontent/status_figure_hooks.h"

namespace {

// The limits a domain administrator must not raise for itself.
const char* const limit_columns[] = {column::max_accounts, column::max_extensions, column::max_calls,
                                     column::max_regs, column::credit};

// Looks at the first count entries of limit_columns, so the order of that array matters: credit
// stands last and a count of 4 leaves it out. Moving or inserting an entry changes which columns
// settings_column_kept protects.
bool is_limit(const str& column_name, int count)
{
    for (int i = 0; i < count; i++)
        if (column_name == limit_columns[i])
            return true;
    return false;
}

// Columns that editdomain never writes: the four limits for everybody, and
// below the system administrator also the credit and the primary name (a
// domain administrator could otherwise take another domain's name).
bool settings_column_kept(const str& column_name, bool system_admin)
{
    if (is_limit(column_name, 4))
        return true;
    // Credit and name are held back by role, unlike the four limits above: a system administrator
    // may write both through the settings form.
    return !system_admin && (column_name == column::credit || column_name == column::name);
}

}  // namespace

// Skips the label and its colons, then cuts at the next colon. For "x::name:2" the first colon is
// at 1, the run ends at 3, the rest is "name:2" and the result is "name". A field that ends in its
// colons gives "", which domain_action_edit_settings skips.
str domain_settings_column(const str& field_name)
{
    int colon = field_name.find(str(":"));
    if (colon < 0)
        return field_name;
    int at = colon;
    while (at < field_name.length() && field_name.at(at) == ':')
        at++;
    str rest = field_name.substr(at);
    int next = rest.find(str(":"));
    return next < 0 ? rest : rest.substr(0, next);
}

int add_domain_from_form(http_session& session, const std::map<str, str>& fields)
{
    // A result of 0 means there is no domain to load into, so the archive is then ignored.
    int domain_id = create_domain(session, form_field(fields, "primary_name"), form_field(fields, "alias_name"));
    str archive = form_field(fields, "file");
    if (domain_id != 0 && !archive.empty())
        import_domain_xml(domain_id, archive);
    return domain_id;
}

bool domain_action_add(http_request& request, const str&, const std::map<str, str>& fields, const str&)
{
    add_domain_from_form(*request.session, fields);
    return false;
}

bool domain_action_edit_names(http_request& request, const str&, const std::map<str, str>& fields, const str&)
{
    int domain_id =
        create_domain(*request.session, form_field(fields, "primary_name"), form_field(fields, "alias_name"));
    if (domain_id == 0)
        return false;
    bool changed = false;
    for (const char* limit : limit_columns) {
        // The lookup uses find and not form_field, because form_field gives "" for an absent field
        // too. A posted empty value is stored, whereas an absent field leaves its column as it
        // was.
        auto it = fields.find(limit);
        if (it == fields.end())
            continue;
        domains.set(domain_id, limit, it->second, false, false);
        changed = true;
    }
    // The loop only sets values; the row is written once afterwards, and not at all when the form
    // carried no limit.
    if (changed)
        domains.write_row(domain_id, true);
    return false;
}

bool domain_action_choose(http_request& request, const str& action, const std::map<str, str>& fields,
                          const str&)
{
    // The posted value sits under the action's own name: "domainedit=12" arrives as action
    // "domainedit" and selects alias row 12.
    int alias_row = form_field(fields, action).to_int();
    if (alias_row <= 0 || !domain_alias.has_row(alias_row))
        return false;
    str domain_text = domain_alias.get(alias_row, column::domain);
    int domain_id = domain_text.to_int();
    http_session& session = *request.session;
    str primary = domains.get(domain_id, column::name);
    str others;
    // Collects the domain's names apart from the primary one, joined by single spaces. With
    // primary "a" and further names "b" and "c", alias_name becomes "b c".
    for (int row : domain_alias.select_rows(column::domain, domain_text, 0x7fffffff, 0, false)) {
        str name = domain_alias.get(row, column::name);
        if (name == primary)
            continue;
        if (!others.empty())
            others.append(" ");
        others.append(name);
    }
    // The three variables are replaced together, so the names shown belong to the current domain;
    // a domain without further names clears the old alias_name.
    session.variables["domain"] = str(domain_id, 0);
    session.variables["primary_name"] = primary;
    session.variables["alias_name"] = others;
    return false;
}

bool domain_action_switch(http_request& request, const str& action, const std::map<str, str>& fields,
                          const str&)
{
    str value = form_field(fields, action);
    if (value.is_number()) {
        request.session->variables["domain"] = value;
        return false;
    }
    int domain_id = find_domain(value);
    // An unknown name gives 0, and the session then keeps the domain it had.
    if (domain_id != 0)
        request.session->variables["domain"] = str(domain_id, 0);
    return false;
}

bool domain_action_delete_name(http_request&, const str& action, const std::map<str, str>& fields, const str&)
{
    str value = form_field(fields, action);
    // The value has to be a row number. A domain name posted here is not looked up, so it cannot
    // delete anything by accident.
    if (!value.is_number()) {
        if (log_enabled(5, 2))
            log_message(5, 2, str::format("Domain delete: %s is not a domain name entry, nothing deleted", value),
                        str::null);
        return false;
    }
    int alias_row = value.to_int();
    if (alias_row > 0 && domain_alias.has_row(alias_row))
        delete_domain_alias(alias_row);
    return false;
}

bool domain_action_edit_settings(http_request& request, const str&, const std::map<str, str>& fields,
                                 const str& current_domain)
{
    // The target is the domain handed over by the dispatch, which reads it from the session; no
    // form field can select another one.
    int domain_id = current_domain.to_int();
    if (domain_id <= 0 || !domains.has_row(domain_id))
        return false;
    bool system_admin = is_system_admin_session(request);
    bool changed = false, country_changed = false;
    // The map is walked in order of field names. When two labelled fields name the same column,
    // such as "a:credit" and "b:credit", the later one wins.
    for (const auto& field : fields) {
        str column_name = domain_settings_column(field.first);
        // Fields that name no column, such as those meant for the page itself, drop out here, as
        // do the columns this session may not write.
        if (column_name.empty() || !domains.has_column(column_name) || settings_column_kept(column_name, system_admin))
            continue;
        // The comparison has to come before the set below, which overwrites the old country code.
        if (column_name == column::country_code && domains.get(domain_id, column_name) != field.second)
            country_changed = true;
        domains.set(domain_id, column_name, field.second, false, false);
        changed = true;
    }
    if (changed)
        domains.write_row(domain_id, true);
    // Runs after the loop and the row write, so the domain already holds its new country code and
    // its other new settings when the numbers are stored again.
    if (country_changed)
        update_domain_numbers(domain_id, true);
    return false;
}

bool domain_action_send_cdr(http_request&, const str&, const std::map<str, str>&, const str& current_domain)
{
    int domain_id = current_domain.to_int();
    if (domain_id == 0 || !domains.has_row(domain_id))
        return false;
    str recipients = domains.get(domain_id, column::email_cdr);
    // The mail function is a hook that may be unset; the request then does nothing, as it does for
    // a domain without recipients.
    if (!recipients.empty() && status_figures.send_domain_cdr_email != nullptr)
        status_figures.send_domain_cdr_email(domain_id, recipients);
    return false;
}
