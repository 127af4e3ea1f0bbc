// db/certificate_rows.cpp -- the certificates table behind the store's hooks.
#include "db/certificate_rows.h"

#include "db/schema.h"
#include "security/certificate_table.h"

// Gives the certificate store its read, delete and add operations on the certificates table,
// bundled by certificate_table_entries. Reading copies the cells of each row together with its id,
// and that id is what delete_certificate_row expects back.
static std::vector<certificate_row> read_certificate_rows()
{
    std::vector<certificate_row> out;
    for (const auto& row : certificates.rows) {
        certificate_row r;
        r.id = row.first;
        r.type = certificates.get(r.id, "type");
        r.subject = certificates.get(r.id, "subject");
        r.public_text = certificates.get(r.id, "public");
        r.private_text = certificates.get(r.id, "private");
        out.push_back(r);
    }
    return out;
}

static void delete_certificate_row(int id)
{
    certificates.delete_row(id);
}

// The subject is written last: that write saves the row.
static void add_certificate_row(const str& type, const str& subject, const str& public_text)
{
    int id = certificates.new_row(false);
    // These two writes do not save yet. A cell set after the subject would miss the save that the
    // subject's write makes.
    certificates.set(id, "public", public_text, false, false);
    certificates.set(id, "type", type, false, false);
    certificates.set(id, "subject", subject, true, false);
}

certificate_table_hooks certificate_table_entries()
{
    return certificate_table_hooks{read_certificate_rows, delete_certificate_row, add_certificate_row};
}
