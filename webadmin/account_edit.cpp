// webadmin/account_edit.cpp -- the account settings action (see the header).
#include "webadmin/account_edit.h"

#include <set>
#include <vector>

#include "accounts/account_create.h"
#include "accounts/account_fields.h"
#include "accounts/extension_fields.h"
#include "accounts/user_change_columns.h"
#include "codecs/wav_file.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/presence_publishing.h"
#include "runtime/files.h"
#include "runtime/log.h"
#include "runtime/path_confinement.h"
#include "runtime/text_tools.h"
#include "web/http_request.h"
#include "webadmin/account_field_rule.h"
#include "webadmin/form_dispatch.h"

namespace {

// What the pages show in place of a secret; posted back it keeps the value.
const str hidden_secret = "********";

// The account being edited and who edits it.
struct edit_scope {
    int level = level_none;
    int own_domain = 0;
    int account = 0;
    str detail_table;
    int detail_row = 0;
};

bool is_one_of(const str& column, const char* const* names, int count)
{
    for (int i = 0; i < count; i++)
        if (column == names[i])
            return true;
    return false;
}

// The account columns that make an account what it is: no form changes them.
bool is_account_key_column(const str& column)
{
    static const char* const keys[] = {"domain", "type", "id", "alias"};
    return is_one_of(column, keys, 4);
}

// The domain columns that only the system administrator sets.
bool is_domain_limit_column(const str& column)
{
    static const char* const limits[] = {"max_accounts", "max_extensions", "max_calls", "max_regs", "credit"};
    return is_one_of(column, limits, 5);
}

// The row belongs to the domain: the domain's own row, an account of it, the
// detail row of such an account, or a row whose `domain` names it.
bool row_in_domain(const str& table_name, int row, int domain)
{
    if (row == 0 || domain == 0)
        return false;
    if (table_name == "domains")
        return row == domain;
    if (table_name == "users")
        return users.has_row(row) && users.get(row, column::domain).to_int() == domain;
    if (is_account_type_name(table_name)) {
        int account = users.find_row_2(column::type, table_name, column::id, str(row, 0));
        return account != 0 && users.get(account, column::domain).to_int() == domain;
    }
    table& t = find_table(table_name);
    return t.has_column(column::domain) && t.has_row(row) && t.get(row, column::domain).to_int() == domain;
}

// Whether the session may write column of row in the table.
bool field_permitted(const edit_scope& scope, const str& table_name, int row, const str& column)
{
    switch (scope.level) {
    case level_system_admin:
        return true;
    case level_domain_admin:
        if (table_name == "users" && is_account_key_column(column))
            return false;
        if (table_name == "domains" && is_domain_limit_column(column))
            return false;
        return row_in_domain(table_name, row, scope.own_domain);
    case level_user:
    case level_console:
        return table_name == "extensions" && scope.detail_table == "extensions" && row == scope.detail_row &&
               single_request_column_allowed(column);
    }
    return false;
}

void log_refused(const edit_scope& scope, const str& table_name, const str& column)
{
    if (log_enabled(5, 3))
        log_message(5, 3, str::format("Account form of %s: may not change %s %s", get_account_name(scope.account),
                                      table_name, column),
                    str::null);
}

// Unchecked boxes: each field named after the default that the form lacks
// gets the default.
void add_unchecked_boxes(std::map<str, str>& fields, const str& hint)
{
    str fallback = hint.field(0, ' ');
    for (int i = 1;; i++) {
        str name = hint.field(i, ' ');
        if (name.empty())
            break;
        if (fields.find(name) == fields.end())
            fields[name] = fallback;
    }
}

// A prefix of an upload's file name: one plain name inside recordings/.
bool upload_prefix_safe(const str& prefix)
{
    return is_safe_file_name(prefix) && !prefix.contains('/') && !prefix.contains('\\');
}

bool upload_permitted(const edit_scope& scope, const str& column, const str& prefix)
{
    if (!upload_prefix_safe(prefix)) {
        if (log_enabled(5, 3))
            log_message(5, 3, str::format("Account form: %s is not a valid file name prefix", prefix), str::null);
        return false;
    }
    if (!field_permitted(scope, scope.detail_table, scope.detail_row, column)) {
        log_refused(scope, scope.detail_table, column);
        return false;
    }
    return true;
}

// Upload fields are consumed here: their names join out_uploads, and the
// field walk leaves them alone (a column of the same name keeps its value).
void store_wav_uploads(const edit_scope& scope, table& detail, const std::map<str, str>& fields, const str& hint,
                       std::set<str>& out_uploads)
{
    for (int i = 0;; i++) {
        str item = hint.field(i, ' ');
        if (item.empty())
            break;
        str field = item.field(0, ':'), column = item.field(1, ':'), prefix = item.field(2, ':');
        out_uploads.insert(field);
        auto it = fields.find(field);
        if (!detail.has_column(column) || it == fields.end() || !upload_permitted(scope, column, prefix))
            continue;
        if (!check_wav_header(it->second))
            continue;
        str path = str::format("recordings/%s%d.wav", prefix, scope.account);
        if (write_file(it->second, path))
            detail.set(scope.detail_row, column, path, false, false);
    }
}

void store_image_upload(const edit_scope& scope, table& detail, const std::map<str, str>& fields,
                        const str& hint, std::set<str>& out_uploads)
{
    str field = hint.field(0, ':'), column = hint.field(1, ':'), prefix = hint.field(2, ':');
    out_uploads.insert(field);
    str content = form_field(fields, field);
    if (!detail.has_column(column) || content.empty() || !upload_permitted(scope, column, prefix))
        return;
    str name = str::format("%s%d.bmp", prefix, scope.account);
    if (write_file(content, "recordings/" + name))
        detail.set(scope.detail_row, column, "http://{x-pre-http}/images/" + name, false, false);
}

// An extension's action fields are no columns but go through the rule like
// one (agent_login logs the agent in or out of his queues).
bool is_detail_field(const edit_scope& scope, table& detail, const str& column)
{
    return detail.has_column(column) || (scope.detail_table == "extensions" && is_extension_action_field(column));
}

// A field named after a column of the detail table.
void store_detail_field(const edit_scope& scope, table& detail, const str& column, const str& value)
{
    if (!is_detail_field(scope, detail, column))
        return;
    if (!field_permitted(scope, scope.detail_table, scope.detail_row, column)) {
        log_refused(scope, scope.detail_table, column);
        return;
    }
    if (!write_account_field_hook(scope.level, scope.detail_table, scope.account, scope.detail_row, column, value))
        detail.set(scope.detail_row, column, value, false, false);
}

// A field "table:column:variable": the cell of the row that the session
// variable names, the detail row when it names none.
void store_table_field(const edit_scope& scope, const http_session& session, const str& name, const str& value)
{
    str table_name = field_of_runs(name, 0, ':'), column = field_of_runs(name, 1, ':');
    if (!is_table_name(table_name))
        return;
    table& t = find_table(table_name);
    int row = session.number(field_of_runs(name, 2, ':'));
    bool own_detail = row == 0;
    if (own_detail && scope.level != level_system_admin && table_name != scope.detail_table) {
        log_refused(scope, table_name, column);
        return;
    }
    if (!t.has_column(column) || !field_permitted(scope, table_name, own_detail ? scope.detail_row : row, column)) {
        log_refused(scope, table_name, column);
        return;
    }
    if (own_detail) {
        t.set(scope.detail_row, column, value, true, true);
        return;
    }
    if (!write_account_field_hook(scope.level, table_name, scope.account, row, column, value))
        t.set(row, column, value, true, true);
}

// The names when the form changes them; not for users.
void store_names(const edit_scope& scope, http_session& session, const std::map<str, str>& fields,
                 const str& hint)
{
    str posted = form_field(fields, hint.field(0, ':'));
    if (posted == get_account_alias_list(scope.account))
        return;
    if (scope.level != level_system_admin && scope.level != level_domain_admin) {
        log_refused(scope, "users", "alias");
        return;
    }
    std::vector<str> names;
    for (int i = 0;; i++) {
        str word = posted.field(i, ' ');
        if (word.empty())
            break;
        names.push_back(word);
    }
    create_account(session, names, scope.detail_table);
}

// The account the session may edit; false when there is none.
bool find_edit_scope(const http_session& session, const str& current_domain, edit_scope& out_scope)
{
    out_scope.level = session.level;
    out_scope.own_domain = session.number("domain");
    out_scope.account = session.number("id");
    int account = out_scope.account;
    if (account <= 0 || !users.has_row(account) || users.get(account, column::domain) != current_domain)
        return false;
    if (out_scope.level == level_domain_admin && users.get(account, column::domain).to_int() != out_scope.own_domain)
        return false;
    if ((out_scope.level == level_user || out_scope.level == level_console) && account != session.number("name"))
        return false;
    if (out_scope.level > level_console)
        return false;
    out_scope.detail_table = users.get(account, column::type);
    out_scope.detail_row = users.get(account, column::id).to_int();
    return is_table_name(out_scope.detail_table) && out_scope.detail_row != 0;
}

}

bool edit_account_action(http_request& request, const str&, const std::map<str, str>& posted, const str& current_domain)
{
    http_session& session = *request.session;
    edit_scope scope;
    if (!find_edit_scope(session, current_domain, scope)) {
        if (log_enabled(5, 3))
            log_message(5, 3, str::format("Account form from %s: account %d is not one this login may edit",
                                          request.peer_text(), session.number("id")),
                        str::null);
        return false;
    }
    std::map<str, str> fields = posted;
    table& detail = find_table(scope.detail_table);
    str alias_hint = form_field(fields, "alias_hint");
    if (!alias_hint.empty())
        store_names(scope, session, fields, alias_hint);
    str check_hint = form_field(fields, "check_hint");
    if (!check_hint.empty())
        add_unchecked_boxes(fields, check_hint);
    std::set<str> uploads;
    str wav_hint = form_field(fields, "wav_hint");
    if (!wav_hint.empty())
        store_wav_uploads(scope, detail, fields, wav_hint, uploads);
    str image_hint = form_field(fields, "image_hint");
    if (!image_hint.empty())
        store_image_upload(scope, detail, fields, image_hint, uploads);
    for (const auto& field : fields) {
        if (field.second == hidden_secret || uploads.count(field.first) != 0)
            continue;
        if (field_of_runs(field.first, 1, ':').empty())
            store_detail_field(scope, detail, field.first, field.second);
        else
            store_table_field(scope, session, field.first, field.second);
    }
    detail.write_row(scope.detail_row, true);
    if (form_field(fields, "update_hint") == "true")
        update_account_blf(scope.account, 0);
    return false;
}
