// accounts/domains.cpp -- domain lookups by name (see the header).
#include "accounts/domains.h"

#include "db/column_names.h"
#include "db/schema.h"

// Answers domain lookups through the `domain_alias` rows. The exact lookup lower-cases the name
// and reads the domain from the matching row; find_domain tries it first and then falls back to
// "localhost". The remaining functions go the other way, from a domain to its names.
int find_domain_exact(const str& name)
{
    return domain_alias.get(domain_alias.find_row(column::name, name.to_lower()), column::domain).to_int();
}

int find_domain(const str& name)
{
    if (name.empty())
        return 0;
    int found = find_domain_exact(name);
    if (found != 0)
        return found;
    return find_domain_exact("localhost");
}

str get_domain_name(int domain_id)
{
    return domains.get(domain_id, column::name);
}

str get_domain_alias_names(int domain_id)
{
    str out;
    for (int row : domain_alias.select_rows(column::domain, str(domain_id, 0), 0x7fffffff, 0, false)) {
        if (!out.empty())
            out.append(' ');
        out.append(domain_alias.get(row, column::name));
    }
    return out;
}
