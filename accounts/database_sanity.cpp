// accounts/database_sanity.cpp -- the start-up repair pass over the tables
// (see the header). Cells that name rows are trusted as numbers: a cell that
// is not one reads as row 0, which never exists, so its row is repaired or
// deleted like one that points at a deleted row.
#include "accounts/database_sanity.h"

#include "accounts/account_delete.h"
#include "accounts/database_upgrade.h"
#include "accounts/domain_create.h"
#include "accounts/number_forms.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "db/select_all.h"
#include "db/wipers.h"
#include "runtime/files.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "settings/languages.h"
#include "settings/settings.h"

// Repairs the configuration tables in one pass whose order matters. Aliases are checked before
// accounts, because an account whose main alias is gone counts as broken, and accounts before the
// detail tables, whose rows go when no account names them. Deleting one row can take others with
// it, so loops that delete accounts or aliases test has_row again for each listed row. The layout
// version is read near the start and marked current at the very end.
static void log_repair(int level, const str& text)
{
    log_message(0, level, text, str::null);
}

// Touches empty cells only, so a value somebody has set survives and a second pass changes
// nothing.
static void fill_if_empty(table& t, int row, const char* column, const str& value)
{
    if (t.get(row, column).empty())
        t.set(row, column, value, true, true);
}

static void check_domains()
{
    for (int domain : domains.list_rows(all_rows, 0, false)) {
        fill_if_empty(domains, domain, "code_connect", "*601");
        fill_if_empty(domains, domain, "code_seize", "*602");
        fill_if_empty(domains, domain, "code_unseize", "*603");
        fill_if_empty(domains, domain, "prov_user", "admin");
        // Not done through fill_if_empty, because its argument is evaluated before the call: a
        // password would be generated even for a domain that already has one. The PIN below is
        // handled the same way.
        if (domains.get(domain, column::prov_pass).empty())
            domains.set(domain, column::prov_pass, random_password(), true, true);
        if (domains.get(domain, column::prov_pin).empty())
            domains.set(domain, column::prov_pin, random_pin(), true, true);
        update_domain_numbers(domain, false);
    }
}

static void check_alias(int alias)
{
    str name = user_alias.get(alias, column::name);
    int user = user_alias.get(alias, column::user).to_int();
    int domain = user_alias.get(alias, column::domain).to_int();
    // Both rows are looked up before anything is deleted, so an alias that lost both gets two log
    // lines but is deleted once.
    bool user_gone = !users.has_row(user);
    bool domain_gone = !domains.has_row(domain);
    if (user_gone && log_enabled(0, 0))
        log_repair(0, str::format("User alias %s points to non-existing user %d: Removing alias.", name, user));
    if (domain_gone && log_enabled(0, 0))
        log_repair(0, str::format("User alias %s points to non-existing domain %d: Removing alias.", name,
                                  domain));
    if (user_gone || domain_gone) {
        delete_alias(alias);
        return;
    }
    // "tel:4930123" becomes "+4930123". The local name changes too, because the display text below
    // is formed from it.
    if (name.left(4) == "tel:") {
        name = str("+").append(name.substr(4));
        user_alias.set(alias, column::name, name, true, true);
    }
    if (user_alias.get(alias, column::display).empty())
        user_alias.set(alias, column::display, format_number_for_display(domain, name), true, true);
}

static void check_aliases()
{
    // Deleting one alias can take others of its account with it.
    for (int alias : user_alias.list_rows(all_rows, 0, false))
        if (user_alias.has_row(alias))
            check_alias(alias);
}

static bool account_is_broken(int account, const str& type)
{
    // The account's `alias` cell must name an existing row. check_aliases has already run, so an
    // alias removed there makes its account broken here.
    if (!user_alias.has_row(users.get(account, column::alias).to_int()))
        return true;
    int detail = users.get(account, column::id).to_int();
    if (type == "extensions")
        return !extensions.has_row(detail);
    if (type == "colines")
        return !colines.has_row(detail);
    // Other types are judged by their alias alone; a missing detail row does not delete them.
    return false;
}

static void check_account(int account, bool old_layout)
{
    str type = users.get(account, column::type);
    int detail = users.get(account, column::id).to_int();
    // A missing detail row has nothing to upgrade; writing to it would make one.
    if (type == "acds" && acds.has_row(detail))
        upgrade_acd_speed_limit(detail);
    if (type == "extensions" && extensions.has_row(detail))
        upgrade_extension_cells(account, old_layout);
    if (!account_is_broken(account, type))
        return;
    // Logged before the deletion, while the alias cell can still be read for the message.
    if (log_enabled(0, 0))
        log_repair(0, str::format("Database sanity check: Deleting user %d (%s)", account,
                                  users.get(account, column::alias)));
    delete_account(account);
    // The user row and every alias naming it are deleted here explicitly, whatever delete_account
    // has already removed.
    users.delete_row(account);
    user_alias.delete_rows(column::user, str(account, 0));
}

void delete_orphan_accounts(table& detail, const str& type_name)
{
    for (int row : detail.list_rows(all_rows, 0, false)) {
        // The type has to match as well as the id, because row numbers repeat between detail
        // tables: row 7 of `hunts` is not kept by an account with id 7 and type "acds".
        if (users.find_row_2(column::id, str(row, 0), column::type, type_name) != 0)
            continue;
        if (log_enabled(0, 0))
            log_repair(0, str::format("Database sanity check: Deleting account %d (type %s)", row, type_name));
        detail.delete_row(row);
    }
}

static void check_co_lines()
{
    for (int line : colines.list_rows(all_rows, 0, false)) {
        // An account deleted for an earlier line may have taken this one along, and setting a cell
        // of a missing row would create it again.
        if (!colines.has_row(line))
            continue;
        // What a call held when the process ended holds nothing now.
        colines.set(line, column::user, str(), false, false);
        colines.set(line, column::ts, str(), false, false);
        colines.set(line, column::leg, str(), true, true);
        int account = users.find_row_2(column::id, str(line, 0), column::type, "colines");
        // A line needs both an account that names it and an existing trunk; lacking either, it is
        // deleted.
        if (account != 0 && trunks.has_row(colines.get(line, column::trunk).to_int()))
            continue;
        if (log_enabled(0, 0))
            log_repair(0, str::format("Database sanity check: Deleting coline %d", line));
        // Account 0 means that no user row was found, so only the line itself is left to delete.
        if (account != 0)
            delete_account(account);
        colines.delete_row(line);
    }
}

static void ensure_music_on_hold()
{
    // Any row at all, whatever its type, keeps the default from being added.
    if (mohs.row_count() > 0)
        return;
    int row = mohs.new_row(false);
    // Row 0 stands for no row, so nothing may be written to it.
    if (row == 0)
        return;
    mohs.set(row, column::name, "File moh.wav", false, false);
    mohs.set(row, column::type, "file", false, false);
    mohs.set(row, column::file, "moh.wav", false, false);
    mohs.set(row, column::string, make_moh_string("file", "moh.wav"), false, false);
    mohs.write_row(row, true);
}

static void check_messages()
{
    for (int message : messages.list_rows(all_rows, 0, false)) {
        str file = messages.get(message, column::filename);
        // A message that names no file is kept, as it has none to lose. A named file that exists
        // but has no content counts as missing.
        if (file.empty() || is_nonempty_file(file))
            continue;
        if (log_enabled(0, 2))
            log_repair(2, str::format("Deleting message %d because the associated file %s is not present", message,
                                      file));
        messages.delete_row(message);
    }
}

void check_database_sanity()
{
    write_file(" ", "recordings/index.txt");
    run_wipers();
    // Read before the repairs, since upgrade_layout overwrites the setting at the end while the
    // account loop still needs to know the old layout.
    int version = database_layout_version(get_setting(setting_version));
    bool old_layout = version < database_layout_current;
    check_domains();
    check_aliases();
    for (int account : users.list_rows(all_rows, 0, false))
        if (users.has_row(account))
            check_account(account, old_layout);
    // `colines` is not in this list: check_co_lines handles it, because a line also depends on its
    // trunk and has call cells to clear.
    const char* const detail_tables[] = {"extensions", "attendants", "callingcards", "hunts", "hoots",
                                         "srvflags", "ivrnodes", "acds", "conferences", "orbits"};
    for (const char* name : detail_tables)
        delete_orphan_accounts(find_table(name), name);
    check_co_lines();
    ensure_music_on_hold();
    check_messages();
    upgrade_footer_year();
    apply_legacy_settings();
    // Stays last because it marks the layout as current. A start that breaks off earlier still
    // finds the old version and goes through the version-dependent steps again.
    upgrade_layout(version);
}
