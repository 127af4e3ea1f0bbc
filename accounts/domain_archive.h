// accounts/domain_archive.h -- the domain archive: one whole domain (tenant)
// as a tar archive whose first member "domain.xml" holds its settings, names,
// shared address book, accounts with their details, trunks, dial plans and
// button lists, followed by the recordings those records use, named "1",
// "2", ... Row ids never travel: references are written as names and turned
// back into ids of the target domain after loading.
// Owns:    nothing; reads and writes the account and domain tables and the
//          files under recordings/.
// Lock:    ctrl_run_mutex, held by every caller for the whole call (the web
//          request that asks for the export or uploads the archive).
// Runs on: the web connection of the request; the pbxdb test tool.
#pragma once

#include <vector>

#include "db/domain_xml_columns.h"
#include "runtime/str.h"

class table;

// The archive of the domain. A domain id with no row gives an empty `domains`
// element and whatever rows still name the id.
str export_domain_xml(int domain_id);

// Loads an archive into the existing domain: every record becomes a new row
// (nothing of the domain is deleted), names become ids of the domain's rows,
// recordings are written under names of this system's choosing, and the
// domain keeps its own name and domain names. A text that is not an archive,
// or a document whose root is not "domain", loads nothing.
void import_domain_xml(int domain_id, const str& archive);

// One `users` element of the document: creates the account (create_account,
// which may refuse it: then nothing of the record is loaded), its detail row,
// messages and address-book entries. The ids of rows whose references are
// resolved at the end go to the lists. The account id, or 0.
struct domain_import_lists {
    std::vector<int> entries;       // dial_plan_entry rows: `trunk` holds a trunk name
    std::vector<int> buttons;       // buttons rows: `user` holds an account name
    std::vector<int> colines;       // colines rows: `trunk` holds a trunk name
    std::vector<int> extensions;    // extensions rows: `profile` holds a button list name
    std::vector<int> button_lists;  // button_lists rows: `user` holds an account name
};
int import_domain_account(int domain_id, const str& content, const member_map& members,
                          domain_import_lists& lists);

// How one account type's detail row travels.
struct account_body_form {
    const char* type;                  // `users`.`type`, also the detail table's name
    table* detail;
    const char* left_out[9];           // live state that stays behind; null ends the list
    struct recording {
        const char* column;
        const char* file;              // import file name, "%d" the new account id
    } recordings[11];                  // null column ends the list; export order
};
// The form of the type, or null for a type outside the eleven.
const account_body_form* find_account_body_form(const str& type);
