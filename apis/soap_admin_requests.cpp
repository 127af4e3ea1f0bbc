// apis/soap_admin_requests.cpp -- CreateDomain, CreateExtension,
// CreatePaging, CreateDialplan, CreateTrunk and their deletes (see the
// header).
#include "apis/soap_admin_requests.h"

#include <climits>
#include <map>
#include <vector>

#include "accounts/account_create.h"
#include "accounts/account_delete.h"
#include "accounts/account_lookup.h"
#include "accounts/domain_create.h"
#include "accounts/domains.h"
#include "accounts/extension_fields.h"
#include "accounts/http_session.h"
#include "apis/soap_request_scope.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "db/table_cell_address.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "trunkcalls/trunk_removal.h"
#include "webadmin/trunk_form.h"

namespace {

// "Other parameter %s, %s" and the like at the detail level, a secret value
// masked.
void log_parameter(const char* pattern, const char* table_name, const str& name, const str& value)
{
    // Tested first, so that neither the secret lookup nor the formatting is done while the detail
    // level is off.
    if (!log_enabled(9, 9))
        return;
    // Whether a value is secret depends on the table and the column together, so the caller's
    // table_name decides what is masked. The pattern must take two texts, the name and then the
    // value.
    str shown = is_secret_column(table_name, name) ? str(masked_secret_text) : value;
    log_message(9, 9, str::format(pattern, name, shown), str::null);
}

// The other parameters of CreateExtension and CreatePaging, in ascending
// order: `users` columns into the account's row, else columns of the detail
// table through write_detail.
template <typename write_detail_t>
void apply_account_parameters(const soap_caller& caller, int account_id, const table& detail,
                              const std::map<str, str>& parameters, write_detail_t write_detail)
{
    for (const auto& p : parameters) {
        // The users table is asked first. A users column that the caller may not write is not
        // tried in the detail table either, as the second test excludes every users column, so it
        // ends in the log line. A rejected parameter stops neither the remaining ones nor undoes
        // the account that already exists.
        if (users.has_column(p.first) && soap_may_write_user_column(caller, p.first))
            users.set(account_id, p.first, p.second, true, true);
        else if (!users.has_column(p.first) && detail.has_column(p.first))
            write_detail(p.first, p.second);
        else
            log_at(9, 5, "Unknown parameter %s", p.first);
    }
}

// The account parameters of a create request: the name and the domain by
// their parameter names, the rest into others.
struct account_request {
    str name;
    str domain;
    // What is left once the name, the domain and a nameless entry are taken out; each remaining
    // key is tried as a column name later.
    std::map<str, str> others;
};

// Reads all parameters into others first and then moves two of them out. The name and domain must
// be copied before they are erased. name_parameter is the key as it stands in the map, "extension"
// or "name", since erase needs the exact key.
account_request read_account_request(const str& content, const char* name_parameter, bool log_others)
{
    account_request r;
    r.others = soap_parameter_map(content);
    r.name = soap_parameter(r.others, name_parameter);
    r.domain = soap_parameter(r.others, "domain");
    r.others.erase(name_parameter);
    r.others.erase("domain");
    // An entry without a name is dropped before the rest is logged and applied.
    r.others.erase(str());
    if (log_others)
        for (const auto& p : r.others)
            log_parameter("Other parameter %s, %s", "users", p.first, p.second);
    return r;
}

// A session of level none for the creation routines, naming the domain.
http_session domain_session(int domain_id)
{
    http_session session;
    // This variable is how the creation routines learn the domain, as neither create_account nor
    // create_trunk is given it as an argument. With 0 the session stays without it.
    if (domain_id != 0)
        session.variables[c_domain] = str(domain_id, 0);
    return session;
}

// CreateExtension and CreatePaging up to the new account: its id, 0 after a
// failure (logged).
int create_named_account(const soap_caller& caller, const str& content, const account_request& r,
                         const char* type, const char* exists_line)
{
    // Nothing has been created when this function returns 0, so callers can answer with the
    // refusal at once. They add the detail row only after a nonzero id.
    if (r.name.empty() || r.domain.empty()) {
        soap_log_invalid(content);
        return 0;
    }
    int domain_id = soap_domain(caller, r.domain, soap_domain_use::write);
    // Both 0 and negative values stop the request, but only 0 is logged here as a wrong domain.
    if (domain_id <= 0) {
        if (domain_id == 0)
            log_at(9, 5, "Wrong domain %s", r.domain);
        return 0;
    }
    http_session session = domain_session(domain_id);
    int account_id = create_account(session, {r.name}, type);
    // Any failure of create_account is logged with the caller's exists_line, which must hold one
    // place for the name.
    if (account_id == 0)
        log_at(9, 5, exists_line, r.name);
    return account_id;
}

str index_reply(const char* name, int index)
{
    // The id of the new row is the success mark: a real id is nonzero, and 0 tells the client that
    // nothing was created.
    return soap_reply(name, soap_index_item(index));
}

// The dial plan of the domain with exactly that name, 0 when there is none.
int find_dial_plan(int domain_id, const str& name)
{
    return dial_plan.find_row_2(column::domain, str(domain_id, 0), column::name, name);
}

bool dial_plan_has_pattern(int plan_id, const str& pattern)
{
    // The id column of an entry holds the row id of its plan, not its own. Entries with id "5" all
    // belong to plan 5, so the same pattern may occur again in another plan.
    return dial_plan_entry.find_row_2(column::id, str(plan_id, 0), column::pattern, pattern) != 0;
}

// The trunk column of an entry: a trunk of the domain by name, or one of
// the special values; empty (logged) for anything else.
str entry_trunk(int domain_id, const str& value)
{
    // The special values are stored unchanged and win over the name lookup, so a trunk with such a
    // name cannot be chosen by name here.
    if (value == c_minus || value == c_plus || value == c_star)
        return value;
    // The entry keeps the trunk's row id as text: a trunk "carrier" in row 7 of this domain is
    // stored as "7".
    int trunk_id = trunks.find_row_2(column::domain, str(domain_id, 0), column::name, value);
    if (trunk_id != 0)
        return str(trunk_id, 0);
    log_at(9, 5, "Could not find the trunk %s. Dialplan will not be setup right", value);
    // An unknown trunk does not stop the request. The entry is still written, with an empty trunk
    // column.
    return str();
}

// A new entry of the plan with the entry parameters, in ascending order.
void add_dial_plan_entry(int plan_id, int domain_id, const std::map<str, str>& entry)
{
    // The cells are set with both flags off and the row is written once at the end, when it is
    // complete. Writing it earlier would put out an entry that lacks some of its columns.
    int row = dial_plan_entry.new_row(false);
    if (row == 0)
        return;
    dial_plan_entry.set(row, column::id, str(plan_id, 0), false, false);
    for (const auto& e : entry) {
        // The id is refused along with unknown names, because it ties the entry to its plan. A
        // request that could set it would move the new entry to a plan that was not checked
        // against the domain.
        if (!dial_plan_entry.has_column(e.first) || e.first == column::id)
            log_at(9, 5, "Unknown parameter %s", e.first);
        else if (e.first == column::trunk)
            dial_plan_entry.set(row, column::trunk, entry_trunk(domain_id, e.second), false, false);
        else
            dial_plan_entry.set(row, e.first, e.second, false, false);
    }
    dial_plan_entry.write_row(row, true);
}

// The Name and Domain of a delete request and the domain they reach; false
// (with the reply's item in out_items) when the request stops there.
bool read_delete_request(const soap_caller& caller, const str& content, const char* wrong_domain_line,
                         str& out_name, int& out_domain_id, str& out_items)
{
    // On true, the name is not empty, the domain id is positive and out_items is untouched, so the
    // caller can collect its own items there. On false, out_items already holds the item to be
    // sent back.
    std::map<str, str> parameters = soap_parameter_map(content);
    out_name = soap_parameter(parameters, "name");
    str domain = soap_parameter(parameters, "domain");
    if (out_name.empty() || domain.empty()) {
        soap_log_invalid(content);
        out_items = soap_ok_item(false);
        return false;
    }
    out_domain_id = soap_domain(caller, domain, soap_domain_use::write);
    if (out_domain_id <= 0) {
        if (out_domain_id == 0)
            log_at(9, 5, wrong_domain_line, domain);
        out_items = soap_ok_item(false);
        return false;
    }
    return true;
}

// DeleteExtension and DeletePaging: the parameters are read until both the
// name and the domain were seen; either may be empty.
str delete_named_account(const soap_caller& caller, const str& content, const char* name_parameter,
                         const char* type, const char* reply_name)
{
    bool have_name = false, have_domain = false;
    str name, domain;
    str rest = content;
    soap_element e;
    // The flags tell a missing element from an empty one, which the texts alone could not. The
    // loop stops once both were seen, so later repetitions have no effect.
    while (!(have_name && have_domain) && soap_next_element(rest, e)) {
        if (e.name.equals_nocase(name_parameter)) {
            name = soap_text(e.content);
            have_name = true;
        } else if (e.name.equals_nocase("Domain")) {
            domain = soap_text(e.content);
            have_domain = true;
        }
    }
    if (!have_name || !have_domain) {
        soap_log_invalid(content);
        return soap_reply(reply_name, soap_ok_item(false));
    }
    int domain_id = soap_domain(caller, domain, soap_domain_use::write);
    if (domain_id < 0)
        return soap_reply(reply_name, soap_ok_item(false));
    if (domain_id == 0) {
        log_at(9, 5, "Wrong domain %s", domain);
        return soap_reply(reply_name, soap_ok_item(false));
    }
    // An empty name is not looked up; it counts as an account that was not found.
    int account_id = name.empty() ? 0 : find_account(domain_id, name, false);
    // Names are shared by accounts of all types, so the type is compared before the delete. If
    // "200" is an extension, DeletePaging for "200" is refused and the extension stays.
    if (account_id == 0 || users.get(account_id, column::type) != type) {
        if (log_enabled(9, 5))
            log_message(9, 5, "User does not exist", name);
        return soap_reply(reply_name, soap_ok_item(false));
    }
    delete_account(account_id);
    return soap_reply(reply_name, soap_ok_item(true));
}

}  // namespace

str api_create_domain(const soap_caller& caller, const str& content)
{
    expect_ctrl_run_mutex();
    std::map<str, str> others = soap_parameter_map(content);
    str name = soap_parameter(others, "name");
    str aliases = soap_parameter(others, "alias");
    // The name and aliases are handed to create_domain as arguments. They are taken out here so
    // that the loop at the end does not treat them as columns.
    others.erase("name");
    others.erase("alias");
    others.erase(str());
    // The parameters are logged before the name and the caller's reach are tested, so a refused
    // request leaves them in the detail log too.
    for (const auto& p : others)
        log_parameter("Other parameter %s, %s", "domains", p.first, p.second);
    if (name.empty()) {
        soap_log_invalid(content);
        return api_create_domain_refused();
    }
    // A domain administrator's reach is its own domain: a new one is outside it.
    if (!soap_caller_reaches(caller, 0, str::format("New domain %s", name)))
        return api_create_domain_refused();
    // The session stays empty, since the domain that it could name does not exist yet.
    http_session session;
    int domain_id = create_domain(session, name, aliases);
    if (domain_id == 0) {
        log_at(9, 5, "domain %s creation failed", name.to_lower());
        return api_create_domain_refused();
    }
    // The columns are set once the domain has its row. An unknown name is only logged: the domain
    // stays and its id is still returned.
    for (const auto& p : others) {
        if (domains.has_column(p.first))
            domains.set(domain_id, p.first, p.second, true, true);
        else
            log_at(9, 5, "Unknown parameter %s", p.first);
    }
    return index_reply("CreateDomainResponse", domain_id);
}

// The account is made first, then its extensions row, then the link between them, and the
// parameters last. The answer carries the account's id, not the id of the detail row.
str api_create_extension(const soap_caller& caller, const str& content)
{
    expect_ctrl_run_mutex();
    account_request r = read_account_request(content, "extension", false);
    int account_id = create_named_account(caller, content, r, "extensions", "User already exists %s");
    if (account_id == 0)
        return api_create_extension_refused();
    int row = extensions.new_row(true);
    // The id column of users points to the detail row: for account 40 and extensions row 25, row
    // 40 gets id "25". This must precede the parameters, because set_extension_field is given only
    // the account.
    users.set(account_id, column::id, str(row, 0), true, true);
    apply_account_parameters(caller, account_id, extensions, r.others, [&](const str& column, const str& value) {
        set_extension_field(account_id, column, value);
    });
    return index_reply("CreateExtensionResponse", account_id);
}

// Runs the same steps as api_create_extension, with the type "hoots" and its own detail table.
str api_create_paging(const soap_caller& caller, const str& content)
{
    expect_ctrl_run_mutex();
    account_request r = read_account_request(content, "name", true);
    int account_id = create_named_account(caller, content, r, "hoots", "Paging already exists %s");
    if (account_id == 0)
        return api_create_paging_refused();
    int row = hoots.new_row(true);
    users.set(account_id, column::id, str(row, 0), true, true);
    apply_account_parameters(caller, account_id, hoots, r.others, [&](const str& column, const str& value) {
        // Detail columns are written straight into the new row, which the lambda captures, and not
        // through the account as for extensions.
        hoots.set(row, column, value, true, true);
    });
    return index_reply("CreatePagingResponse", account_id);
}

str api_create_dialplan(const soap_caller& caller, const str& content)
{
    expect_ctrl_run_mutex();
    str name, domain;
    std::map<str, str> entry;
    str rest = content;
    soap_element e;
    while (soap_next_element(rest, e)) {
        if (e.name.equals_nocase("Name")) {
            name = soap_text(e.content);
        } else if (e.name.equals_nocase("Domain")) {
            domain = soap_text(e.content);
        } else if (e.name.equals_nocase("Entry")) {
            // All Entry elements are merged into one map, so a request adds at most one entry. If
            // two of them hold a pattern, the later one is used.
            for (const auto& p : soap_parameter_map(e.content)) {
                log_at(9, 9, "Other parameter %s, %s", p.first, p.second);
                entry[p.first] = p.second;
            }
        }
    }
    if (name.empty() || domain.empty()) {
        soap_log_invalid(content);
        return api_create_dialplan_refused();
    }
    int domain_id = soap_domain(caller, domain, soap_domain_use::write);
    if (domain_id <= 0) {
        if (domain_id == 0)
            log_at(9, 5, "Wrong domain %s", domain);
        return api_create_dialplan_refused();
    }
    int plan_id = find_dial_plan(domain_id, name);
    if (plan_id != 0) {
        // Indexing the map adds an empty pattern when the request has none. Such an entry is then
        // compared as an empty pattern, so a second one without a pattern in the same plan counts
        // as already existing.
        str pattern = entry[str(column::pattern)];
        if (dial_plan_has_pattern(plan_id, pattern))
            log_at(9, 5, "dialplan pattern already exists %s", pattern);
        else
            add_dial_plan_entry(plan_id, domain_id, entry);
        // Only a plan this request made is reported.
        return api_create_dialplan_refused();
    }
    plan_id = dial_plan.new_row(false);
    if (plan_id == 0)
        return api_create_dialplan_refused();
    // The plan's row is completed and written before an entry is added, because the entry refers
    // to it by plan_id.
    dial_plan.set(plan_id, column::name, name, false, false);
    dial_plan.set(plan_id, column::domain, str(domain_id, 0), false, false);
    dial_plan.write_row(plan_id, true);
    // A plan may be created without entries. A later request with the same name can add them, one
    // at a time, through the branch above.
    if (!entry.empty())
        add_dial_plan_entry(plan_id, domain_id, entry);
    return index_reply("CreateDialplanResponse", plan_id);
}

str api_create_trunk(const soap_caller& caller, const str& content)
{
    expect_ctrl_run_mutex();
    std::map<str, str> parameters = soap_parameter_map(content);
    parameters.erase(str());
    for (const auto& p : parameters)
        log_parameter("trunk parameter %s, %s", "trunks", p.first, p.second);
    // The name and domain are read but stay in the map, because create_trunk receives the
    // parameters as a whole.
    str name = soap_parameter(parameters, "name");
    str domain = soap_parameter(parameters, "domain");
    if (name.empty() || domain.empty()) {
        soap_log_invalid(content);
        return api_create_trunk_refused();
    }
    int domain_id = soap_domain(caller, domain, soap_domain_use::write);
    if (domain_id <= 0) {
        if (domain_id == 0)
            log_at(9, 5, "Worng domain name (%s)", domain);
        return api_create_trunk_refused();
    }
    // "trunk" names a trunk to rewrite; 0 (or nothing) makes a new one. A
    // trunk of another domain is not taken over.
    str rewritten = soap_parameter(parameters, "trunk");
    int rewritten_id = rewritten.to_int();
    if (rewritten_id == 0) {
        // Removed so that create_trunk does not see a "trunk" key when a new trunk is wanted.
        parameters.erase("trunk");
    } else if (trunks.get(rewritten_id, column::domain).to_int() != domain_id) {
        log_at(9, 5, "Trunk %s is not a trunk of domain %s", rewritten, domain);
        return index_reply("CreateTrunkResponse", 0);
    }
    http_session session = domain_session(domain_id);
    int trunk_id = create_trunk(session, parameters);
    if (trunk_id == 0)
        log_at(9, 5, "There was a problem in creating the trunk");
    return index_reply("CreateTrunkResponse", trunk_id);
}

str api_delete_extension(const soap_caller& caller, const str& content)
{
    expect_ctrl_run_mutex();
    // Only the element name, the account type and the reply name set this apart from
    // api_delete_paging.
    return delete_named_account(caller, content, "Extension", "extensions", "DeleteExtensionResponse");
}

str api_delete_paging(const soap_caller& caller, const str& content)
{
    expect_ctrl_run_mutex();
    return delete_named_account(caller, content, "Name", "hoots", "DeletePagingResponse");
}

str api_delete_dialplan(const soap_caller& caller, const str& content)
{
    expect_ctrl_run_mutex();
    str name, items;
    int domain_id = 0;
    if (!read_delete_request(caller, content, "Wrong domain %s", name, domain_id, items))
        return soap_reply("DeleteDialplanResponse", items);
    for (int plan_id : dial_plan.select_rows(column::domain, str(domain_id, 0), INT_MAX, 0, false)) {
        // The rows were selected by domain only, so the name is compared here, exactly. The loop
        // goes on after a match: two plans of the same name are both deleted and give two Ok
        // items.
        if (dial_plan.get(plan_id, column::name) != name)
            continue;
        delete_dial_plan(plan_id);
        items.append(soap_ok_item(true));
    }
    // Items are added only for deleted plans, so an empty text means that no plan had this name.
    if (items.empty()) {
        log_at(9, 5, "dialplan(%s) does not exists", name);
        items = soap_ok_item(false);
    }
    return soap_reply("DeleteDialplanResponse", items);
}

str api_delete_trunk(const soap_caller& caller, const str& content)
{
    expect_ctrl_run_mutex();
    str name, items;
    int domain_id = 0;
    if (!read_delete_request(caller, content, "Worng domain name (%s)", name, domain_id, items))
        return soap_reply("DeleteTrunkResponse", items);
    // One flag covers the whole loop. All trunks of this name in the domain are deleted, but the
    // reply holds a single Ok item, unlike the one for dial plans.
    bool deleted = false;
    for (int trunk_id : trunks.select_rows(column::domain, str(domain_id, 0), INT_MAX, 0, false)) {
        if (trunks.get(trunk_id, column::name) != name)
            continue;
        delete_trunk(trunk_id);
        deleted = true;
    }
    if (!deleted)
        log_at(9, 5, "trunk(%s) does not exists in domain (%s)", name, get_domain_name(domain_id));
    return soap_reply("DeleteTrunkResponse", soap_ok_item(deleted));
}

str api_create_domain_refused()
{
    // The create refusals answer with index 0, the same value a failed creation gives.
    return index_reply("CreateDomainResponse", 0);
}

str api_create_extension_refused()
{
    return index_reply("CreateExtensionResponse", 0);
}

str api_create_paging_refused()
{
    return index_reply("CreatePagingResponse", 0);
}

str api_create_dialplan_refused()
{
    return index_reply("CreateDialplanResponse", 0);
}

str api_create_trunk_refused()
{
    // This refusal carries an Ok item besides the index, unlike the other create refusals. Once
    // the domain has been accepted, api_create_trunk answers with the index alone.
    return soap_reply("CreateTrunkResponse", soap_ok_item(false) + soap_index_item(0));
}

str api_delete_extension_refused()
{
    // Delete requests have no index to report, so a refusal is just Ok false, as when the account
    // was not found.
    return soap_reply("DeleteExtensionResponse", soap_ok_item(false));
}

str api_delete_paging_refused()
{
    return soap_reply("DeletePagingResponse", soap_ok_item(false));
}

str api_delete_dialplan_refused()
{
    return soap_reply("DeleteDialplanResponse", soap_ok_item(false));
}

str api_delete_trunk_refused()
{
    return soap_reply("DeleteTrunkResponse", soap_ok_item(false));
}
