// accounts/rates.cpp -- rate lookup and deletion (see the header).
#include "accounts/rates.h"

#include "db/schema.h"

// Finds a trunk's rate by looking up ever shorter beginnings of the number in the table, and tests
// for or deletes the trunk's rows.
static const str c_trunk = "trunk";
static const str c_prefix = "prefix";
static const str default_prefix = "*";

bool trunk_has_rates(int trunk)
{
    return rates.find_row(c_trunk, str(trunk, 0)) != 0;
}

int find_rate(int trunk, const str& number)
{
    str id(trunk, 0);
    // For "4930" the lookups are "4930", "493", "49" and "4", so the first hit is the longest
    // prefix.
    for (int k = number.length(); k >= 1; k--) {
        int row = rates.find_row_2(c_prefix, number.left(k), c_trunk, id);
        if (row)
            return row;
    }
    return rates.find_row_2(c_prefix, default_prefix, c_trunk, id);
}

void delete_trunk_rates(int trunk)
{
    rates.delete_rows(c_trunk, str(trunk, 0));
}
