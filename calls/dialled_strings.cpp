// calls/dialled_strings.cpp -- predicates on dialled texts, states and
// recording settings (see the header).
#include "calls/dialled_strings.h"

#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/protocol_words.h"

// The star codes, in the order they are tried.
static const char* const star_code_columns[] = {
    "code_park",         "code_return",  "code_redial", "code_cfr",      "code_cfaa",     "code_cfae",
    "code_cfad",         "code_cfbe",    "code_cfbd",   "code_cfne",     "code_cfnd",     "code_bcide",
    "code_bcidd",        "code_banoe",   "code_banod",  "code_dnde",     "code_dndd",     "code_agent_login",
    "code_agent_logout", "code_clrvm",   "code_intercom", "code_govm",   "code_rec",      "code_transfer",
    "code_conf",         "code_trace",   "code_vme",    "code_vmd",      "code_barge",    "code_listen",
    "code_teach",        "code_white",   "code_black",  "code_page",     "code_seize",    "code_unseize",
    "code_callcell",     "code_wakeup",  "code_credit", "code_cleanup",  "code_c2",
};
// Fails the build when a column is added or removed without this number being changed too.
// has_star_code_prefix walks the whole array, so a new code needs no other edit in this file.
static_assert(sizeof star_code_columns / sizeof star_code_columns[0] == 41, "the 41 star codes");

static bool starts_with(const str& text, const str& prefix)
{
    // An empty text is a prefix of everything, so without the first test an unset code column
    // would match whatever was dialled.
    return !prefix.empty() && text.left(prefix.length()) == prefix;
}

// The place of the number in the domain's e911 list, -1 when it is not there.
// Runs of blanks are one separator; the first empty field ends the list.
static int emergency_index(int domain_id, const str& number)
{
    str list = domains.get(domain_id, column::e911);
    // The loop has no bound of its own and ends at the first empty field. With the list "112 999",
    // "999" gives 1, while "113" reaches the empty field 2 and gives -1. An empty number gives -1
    // as well, because the empty test comes before the comparison.
    for (int i = 0;; i++) {
        str entry = list.field(i, ' ');
        if (entry.empty())
            return -1;
        if (entry == number)
            return i;
    }
}

bool is_domain_emergency_number(int domain_id, const str& number)
{
    return emergency_index(domain_id, number) >= 0;
}

bool is_emergency_number(int domain_id, const str& number)
{
    // is_domain_service_code does not go through this function, so there "911" counts only when it
    // is in the domain's list or matches one of the codes.
    return number == "911" || is_domain_emergency_number(domain_id, number);
}

bool is_domain_service_code(int domain_id, const str& dialled, int& out_emergency_index)
{
    // This and the code tests below return without writing out_emergency_index, so a caller that
    // must tell an emergency number from a code has to preset it, for example to -1.
    if (!dialled.empty() && dialled.at(0) == '*')
        return true;
    for (const char* column : {"code_govm", "code_wakeup", "code_credit"}) {
        str code = domains.get(domain_id, column);
        if (!code.empty() && dialled == code)
            return true;
    }
    // These two match by prefix, so more digits may follow the code: with code_intercom "70",
    // "70123" counts as well as "70".
    for (const char* column : {"code_intercom", "code_callcell"})
        if (starts_with(dialled, domains.get(domain_id, column)))
            return true;
    int index = emergency_index(domain_id, dialled);
    if (index < 0)
        return false;
    out_emergency_index = index;
    return true;
}

bool has_star_code_prefix(int domain_id, const str& dialled)
{
    for (const char* column : star_code_columns)
        if (starts_with(dialled, domains.get(domain_id, column)))
            return true;
    return false;
}

bool is_connected_state(const str& state)
{
    return state == c_connected || state == c_holding || state == c_onhold;
}

bool recording_enabled(int account_id, const str& account_column, int domain_id, const str& domain_column)
{
    if (account_id != 0) {
        str type = users.get(account_id, column::type);
        // The type names the table of the detail row and this column holds its key there, so the
        // lookups below take detail and not account_id.
        int detail = users.get(account_id, column::id).to_int();
        str value;
        if (type == "extensions")
            value = extensions.get(detail, account_column);
        else if (type == "acds")
            value = acds.get(detail, account_column);
        else if (type == "hunts")
            value = hunts.get(detail, account_column);
        if (value == "true")
            return true;
        if (value == "false")
            return false;
    }
    return domains.get(domain_id, domain_column) == "true";
}
