// security/certificate_table_hooks.cpp -- the calls of the certificate store
// into the configuration database's certificates table. The database sits
// above security/, so it registers its functions in certificate_table_access
// at start-up; until then the table reads as empty and additions and
// deletions go nowhere.
// Owns:    certificate_table_access.
// Lock:    none; set once before the threads start.
// Runs on: the main thread at start-up.
#include "security/certificate_table.h"

certificate_table_hooks certificate_table_access = {};

std::vector<certificate_row> certificate_table_read_rows()
{
    if (certificate_table_access.read_rows)
        return certificate_table_access.read_rows();
    return std::vector<certificate_row>();
}

void certificate_table_delete_row(int id)
{
    if (certificate_table_access.delete_row)
        certificate_table_access.delete_row(id);
}

void certificate_table_add_row(const str& type, const str& subject, const str& public_text)
{
    if (certificate_table_access.add_row)
        certificate_table_access.add_row(type, subject, public_text);
}
