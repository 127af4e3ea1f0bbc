// webcontent/name_checks.cpp -- the name checks and lookups (see the header).
#include "webcontent/name_checks.h"

#include "accounts/account_lookup.h"
#include "accounts/alias_index.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/lock_check.h"
#include "runtime/text_tools.h"
#include "runtime/xml.h"

namespace {

// Answers questions about account names with short XML texts or escaped cell values. Two local
// helpers do the lookups and return 0 for domain 0 before searching anything. The three checks
// trim the name and go through find_account, while get_user_id and get_user_type look up the alias
// exactly as given. The explanation of a status answer is inserted unescaped, so it must be text
// without markup characters.
str check_status_answer(int code, const char* explanation)
{
    return str::format("<?xml version=\"1.0\"?>\r\n<params><code>%d</code><explanation>%s</explanation></params>\r\n",
                       code, explanation);
}

int check_find_trimmed(int domain_id, const str& name)
{
    return domain_id == 0 ? 0 : find_account(domain_id, name.trim(str::lws), false);
}

int check_alias_row(int domain_id, const str& name)
{
    return domain_id == 0 ? 0 : find_domain_alias_row(domain_id, name);
}

}  // namespace

str ajax_verify_extension(const str& name, int domain_id)
{
    expect_ctrl_run_mutex();
    if (check_find_trimmed(domain_id, name) != 0)
        return check_status_answer(200, "Already Exists");
    return check_status_answer(404, "Not Found");
}

str ajax_verify_service_flag(const str& name, int domain_id)
{
    expect_ctrl_run_mutex();
    int account = check_find_trimmed(domain_id, name);
    // An account of another type gets the same 404 as a missing one, so the caller cannot tell the
    // two apart.
    if (account != 0 && users.cell(account, column::type) == "srvflags")
        return check_status_answer(200, "Ok");
    return check_status_answer(404, "Not Found");
}

str ajax_verify_agents(const str& list, int domain_id)
{
    expect_ctrl_run_mutex();
    // Blank pieces are skipped and the first missing name ends the check. If only 201 exists, "201
    // 202 203" reports 202 and says nothing of 203.
    for (const str& piece : split_to_list(list, ' ')) {
        str name = piece.field(0, ' ').trim(str::lws);
        if (name.empty() || check_find_trimmed(domain_id, name) != 0)
            continue;
        return str::format("<?xml version=\"1.0\"?>\r\n<params><code>%d</code><explanation>%s</explanation>"
                           "<extension>%s</extension></params>\r\n",
                           404, "Not Found", xml_escape(name));
    }
    return check_status_answer(200, "Ok");
}

str get_user_id(int domain_id, const str& name)
{
    expect_ctrl_run_mutex();
    // Nothing tests for a missing alias here: the empty result relies on row 0 reading as an empty
    // cell.
    return xml_escape(user_alias.get(check_alias_row(domain_id, name), column::user));
}

str get_user_type(int domain_id, const str& name)
{
    expect_ctrl_run_mutex();
    // Goes from the alias row to the account id and from there to the `users` row. A missing alias
    // leads to row 0 in both tables.
    return xml_escape(users.get(user_alias.get(check_alias_row(domain_id, name), column::user).to_int(), column::type));
}
