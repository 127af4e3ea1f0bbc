// security/certificate_table.cpp -- the start-up load of the certificates
// table into the certificate store.
// Owns:    nothing (writes tls::distinguished_names).
// Lock:    none: start-up only, before any TLS session exists.
// Runs on: the main thread at start-up.
#include "security/certificate_table.h"

#include "security/builtin_certificate.h"
#include "security/certificate.h"
#include "security/tls.h"

static const str blanks(" \t\r\n");

// One pass over the rows; true when at least one row was used.
static bool load_rows(std::list<str>& out_names)
{
    bool used = false;
    std::vector<int> blank_rows;
    for (const certificate_row& row : certificate_table_read_rows()) {
        str subject = row.subject.trim(blanks);
        if (subject.empty()) {
            blank_rows.push_back(row.id);
            continue;
        }
        certificate cert = add_certificate(row.type, subject, row.public_text, row.private_text);
        used = true;
        if (row.type == certificate::c_client)
            out_names.push_back(cert.issuer);
    }
    for (int id : blank_rows)
        certificate_table_delete_row(id);
    return used;
}

void load_certificate_table()
{
    std::list<str> names;
    if (!load_rows(names)) {
        certificate authority;
        load_pem(authority, certificate::c_default, builtin_authority_text, str());
        certificate_table_add_row(certificate::c_client, authority.name, builtin_authority_text);
        certificate_table_add_row(certificate::c_server, authority.name, builtin_authority_text);
        names.clear();
        if (!load_rows(names))
            return;
    }
    tls::distinguished_names = names;
}
