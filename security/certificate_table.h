// security/certificate_table.h -- loading the certificates table into the
// certificate store at start-up.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          certificate_table_entries (db/certificate_rows.h).
// Owns:    certificate_table_access, the hooks through which the configuration
//          database lends its certificates table (null until it registers).
// Lock:    none: the hooks are set and the load runs at start-up, before the
//          threads start (the mutexes are still inert then).
// Runs on: the main thread at start-up.
//
// The security layer sits below the database, so it reads the table through
// these hooks; until the database registers them, certificate_table_hooks.cpp
// answers with no rows and adds nothing, and the store holds the default
// certificate only.
#pragma once

#include <vector>

#include "runtime/str.h"

// One row of the certificates table.
struct certificate_row {
    int id = 0;
    str type;           // "client", "server", "domain" or another kind
    str subject;
    str public_text;    // the certificate chain, PEM
    str private_text;   // the key, PEM (may be empty)
};

struct certificate_table_hooks {
    // Every row, in id order.
    std::vector<certificate_row> (*read_rows)();
    void (*delete_row)(int id);
    // A new row with the public text and type; the subject is written last,
    // which saves the row.
    void (*add_row)(const str& type, const str& subject, const str& public_text);
};

extern certificate_table_hooks certificate_table_access;

// The table's rows through the hooks; nothing while they are empty.
std::vector<certificate_row> certificate_table_read_rows();
void certificate_table_delete_row(int id);
void certificate_table_add_row(const str& type, const str& subject, const str& public_text);

// Adds every row with a subject to the store (add_certificate with the row's
// type, the trimmed subject and the texts), deletes rows whose subject is
// blank, and when no row was usable adds the built-in authority as a "client"
// and a "server" row and loads once more. Afterwards tls::distinguished_names
// holds the issuer Names of the "client" rows.
void load_certificate_table();
