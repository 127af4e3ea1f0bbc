// accounts/domain_create.cpp -- making or renaming a domain (see the header).
#include "accounts/domain_create.h"

#include <vector>

#include "accounts/account_fields.h"
#include "accounts/alias_index.h"
#include "accounts/domains.h"
#include "accounts/extension_fields.h"
#include "accounts/space_words.h"
#include "accounts/trunk_setup_hooks.h"
#include "accounts/validators.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "db/select_all.h"
#include "runtime/protocol_words.h"
#include "settings/settings.h"
#include "accounts/number_forms.h"
#include "accounts/http_session.h"

namespace {

// Creates or renames a domain, fills a new one with default cells, and stores a domain's numbers
// again in its number format. Creation checks every name first and reports a refusal through
// session variables before any table is touched; only then does it find or make the `domains` row,
// replace the `domain_alias` rows, send the trunk setups and rebuild the indexes. Defaults are
// column and value pairs set cell by cell, with the row file write held back to the end of each
// batch.
struct default_cell {
    const char* column;
    const char* value;
};

// In the order they are written: the left column of the code table, then the
// right one.
const default_cell star_codes[] = {
    {"code_callcell", "*00"},  {"code_c1", "*51"},          {"code_c2", "*52"},
    {"code_conf", "*53"},      {"code_connect", "*601"},    {"code_seize", "*602"},
    {"code_unseize", "*603"},  {"code_credit", "*61"},      {"code_wakeup", "*62"},
    {"code_trace", "*63"},     {"code_agent_login", "*64"}, {"code_agent_logout", "*65"},
    {"code_redial", "*66"},    {"code_bcide", "*67"},       {"code_bcidd", "*68"},
    {"code_return", "*69"},    {"code_cfr", "*70"},         {"code_cfae", "*71"},
    {"code_cfad", "*72"},      {"code_cfbe", "*73"},        {"code_cfbd", "*74"},
    {"code_cfne", "*75"},      {"code_cfnd", "*76"},        {"code_transfer", "*77"},
    {"code_dnde", "*78"},      {"code_dndd", "*79"},        {"code_cfaa", "*80"},
    {"code_barge", "*81"},     {"code_teach", "*82"},       {"code_listen", "*83"},
    {"code_cleanup", "*84"},   {"code_park", "*85"},        {"code_retrieve", "*86"},
    {"code_pickup", "*87"},    {"code_banoe", "*88"},       {"code_banod", "*89"},
    {"code_intercom", "*90"},  {"code_white", "*91"},       {"code_black", "*92"},
    {"code_vme", "*95"},       {"code_vmd", "*96"},         {"code_govm", "*97"},
    {"code_rec", "*98"},       {"code_clrvm", "*99"},
};

// The row file is written with the last one, mb_size.
const default_cell mailbox_defaults[] = {
    {"cfn_timeout", "10"}, {"mb_timeout", "20"}, {"mb_pinsize", "4"}, {"mb_prefix", "8"}, {"mb_size", "20"},
};

// Records why the names were refused: flag is the name of the variable to set, "dom_name" or
// "dom_exists". The caller returns 0 right after, with no table changed.
void refuse(http_session& session, const char* flag, const str& primary, const str& aliases)
{
    session.variables[flag] = "true";
    session.variables["primary_name"] = primary;
    session.variables["alias_name"] = aliases;
}

// Meant for a freshly made row, since it overwrites whatever these cells hold. The domain's name
// is not set here; create_domain adds it afterwards.
void write_new_domain_defaults(int domain_id)
{
    set_default_star_codes(domain_id);
    // The provisioning login of a new domain comes from the settings, so no
    // installation has to keep a password built into the program.
    domains.set(domain_id, column::prov_user, get_setting(setting_domain_prov_user), false, false);
    domains.set(domain_id, column::prov_pass, get_setting(setting_domain_prov_pass), false, false);
    domains.set(domain_id, column::prov_pin, get_setting(setting_domain_prov_pin), false, false);
    const int n = (int)(sizeof mailbox_defaults / sizeof mailbox_defaults[0]);
    // Both flags turn true only at i == 4, the last of the five cells, so the provisioning cells
    // set above go into the row file with that same write.
    for (int i = 0; i < n; i++)
        domains.set(domain_id, mailbox_defaults[i].column, mailbox_defaults[i].value, i == n - 1, i == n - 1);
}

void add_domain_name(int domain_id, const str& name)
{
    int row = domain_alias.new_row(false);
    // The first cell is set with both flags off, so the row is not written while it has a domain
    // but no name yet.
    domain_alias.set(row, column::domain, str(domain_id, 0), false, false);
    domain_alias.set(row, column::name, name, true, true);
}

}  // namespace

// Replaces any star codes the domain already has, so calling it on a domain in use discards
// changed codes. The cells are set without a write each, and write_row stores them together.
void set_default_star_codes(int domain_id)
{
    for (const default_cell& code : star_codes)
        domains.set(domain_id, code.column, code.value, false, false);
    domains.write_row(domain_id, true);
}

int create_domain(http_session& session, const str& primary_typed, const str& aliases_typed)
{
    // Lower-casing comes before the validity test and the owner lookup, so "Example.COM" and
    // "example.com" count as one name throughout.
    str primary = primary_typed.to_lower();
    str aliases = aliases_typed.to_lower();
    std::vector<str> alias_names = space_words(aliases);
    bool valid = is_valid_domain_name(primary);
    for (const str& name : alias_names)
        valid = valid && is_valid_domain_name(name);
    if (!valid) {
        refuse(session, "dom_name", primary, aliases);
        return 0;
    }
    // 0 asks for a new domain; any other value is the id of the domain to rename.
    int requested = session.number("domain");
    std::vector<str> all_names = alias_names;
    // The primary goes in front because the rows are made in this order: "a.com" with "b.com
    // c.com" gives rows for a.com, b.com, then c.com.
    all_names.insert(all_names.begin(), primary);
    for (const str& name : all_names) {
        int owner = find_domain_exact(name);
        // A name the domain itself already owns is allowed, so a rename may keep some of its
        // names. For a new domain requested is 0, and any owner at all refuses the name. The whole
        // list is checked before the first write, because the old names are deleted further down.
        if (owner != 0 && owner != requested) {
            refuse(session, "dom_exists", primary, aliases);
            return 0;
        }
    }
    int domain_id = requested;
    if (domain_id == 0) {
        domain_id = domains.new_row(false);
        if (domain_id == 0)
            return 0;
        write_new_domain_defaults(domain_id);
    } else {
        // A rename starts from no names: the old rows all go and the typed names are added again
        // below, so a name left out of the request no longer belongs to the domain.
        domain_alias.delete_rows(column::domain, str(domain_id, 0));
    }
    // The primary name is stored twice, here and as a `domain_alias` row. delete_domain_alias
    // compares the two to tell whether the primary name is being deleted, so they must stay equal.
    domains.set(domain_id, column::name, primary, true, true);
    for (const str& name : all_names)
        add_domain_name(domain_id, name);
    session.variables["dom_created"] = "true";
    session.variables["dom_primary"] = primary;
    // After a rename the variables hold the new names; after a creation they are removed, so the
    // names just used do not linger in the session.
    if (requested != 0) {
        session.variables["primary_name"] = primary;
        session.variables["alias_name"] = aliases;
    } else {
        session.variables.erase("primary_name");
        session.variables.erase("alias_name");
    }
    send_domain_trunk_setups(domain_id);
    rebuild_all_domain_indexes();
    return domain_id;
}

// Works from the text as typed, the display columns, and not from the stored numbers, so the
// result does not depend on the format that was in force before.
void update_domain_numbers(int domain_id, bool resend_trunks)
{
    str domain_text(domain_id, 0);
    // Only numbers follow the domain's number format. A name is stored as it
    // was typed and stays as it is: a `display` that holds a label instead
    // of the typed name must not become the name.
    for (int row : user_alias.select_rows(column::domain, domain_text, all_rows, 0, false)) {
        str display = user_alias.get(row, column::display);
        if (!is_phone_number_text(display))
            continue;
        str stored = normalize_phone_number(domain_id, display);
        // An empty result leaves the old name in place instead of blanking it, and an unchanged
        // one saves a write.
        if (!stored.empty() && stored != user_alias.get(row, column::name))
            user_alias.set(row, column::name, stored, true, true);
    }
    for (int row : adrbook.select_rows(column::domain, domain_text, all_rows, 0, false)) {
        str stored = normalize_phone_number(domain_id, adrbook.get(row, column::display_number));
        if (!stored.empty())
            adrbook.set(row, column::number, stored, true, true);
    }
    for (int account_id :
         users.select_rows_2(column::domain, domain_text, column::type, "extensions", all_rows, 0, false)) {
        str cell_numbers = get_extension_field(account_id, column::cell_dis);
        // The value is the one just read; setting it again through set_extension_field is what
        // stores the mobile number in the new form.
        if (!cell_numbers.empty())
            set_extension_field(account_id, column::cell_dis, cell_numbers);
    }
    if (!resend_trunks)
        return;
    // Runs after the loops above, so the index is built from the new alias names.
    update_domain_alias_index(domain_id);
    send_domain_trunk_setups(domain_id);
}
