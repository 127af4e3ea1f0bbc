// db/moh_source.cpp -- choosing a domain's music-on-hold source.
#include "db/moh_source.h"

#include "db/schema.h"
#include "runtime/protocol_words.h"

str get_domain_moh_source(int domain)
{
    int id = domains.get(domain, "moh").to_int();
    if (mohs.has_row(id)) {
        str owner = mohs.get(id, "domain");
        if (owner.empty() || owner.to_int() == domain)
            return mohs.get(id, "string");
    }
    int shared = mohs.find_row("domain", str::null);
    if (shared)
        return mohs.get(shared, "string");
    return c_file_moh;
}
