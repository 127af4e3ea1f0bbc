// db/moh_source.cpp -- choosing the music-on-hold source of a domain, queue,
// hunt group or orbit.
#include "db/moh_source.h"

#include "db/schema.h"
#include "runtime/protocol_words.h"

// A row may serve the domain when it belongs to no domain or to this one.
static bool serves_domain(int row, int domain)
{
    str owner = mohs.get(row, "domain");
    return owner.empty() || owner.to_int() == domain;
}

int find_moh_row(const str& moh, int domain)
{
    if (moh.empty())
        return 0;
    // Names are unique within a domain; the domain's own row comes before a
    // shared one of the same name.
    int row = mohs.find_row_2("name", moh, "domain", str(domain, 0));
    if (!row)
        row = mohs.find_row_2("name", moh, "domain", str::null);
    if (row)
        return row;
    // Rows stored before `moh` held names carry the row id.
    if (moh.is_number()) {
        row = moh.to_int();
        if (mohs.has_row(row) && serves_domain(row, domain))
            return row;
    }
    return 0;
}

str get_domain_moh_source(int domain)
{
    int row = find_moh_row(domains.get(domain, "moh"), domain);
    if (!row)
        row = mohs.find_row("domain", str::null);
    return row ? mohs.get(row, "string") : c_file_moh;
}

str get_moh_source(const str& moh, int domain)
{
    int row = find_moh_row(moh, domain);
    return row ? mohs.get(row, "string") : get_domain_moh_source(domain);
}
