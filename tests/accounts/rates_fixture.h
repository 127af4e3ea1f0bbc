// tests/accounts/rates_fixture.h -- the tables of a fresh start in a temporary
// working directory, with one trunk to hang rates on.
#pragma once

#include <string>
#include <sys/stat.h>

#include "db/schema.h"
#include "db/column_names.h"
#include "tests/db/schema_test_support.h"

class rates_test_base : public schema_test {
protected:
    int trunk = 0;

    void SetUp() override
    {
        schema_test::SetUp();
        start_up();
        trunk = add_trunk("Provider");
    }

    static int add_trunk(const char* name)
    {
        int id = trunks.new_row(false);
        trunks.set(id, column::name, name, true, false);
        return id;
    }

    // A rates row of the trunk, as the web form would leave it.
    static int add_rate(int trunk_id, const char* name, const char* prefix, const char* price)
    {
        int id = rates.new_row(false);
        rates.set(id, column::trunk, str(trunk_id, 0), false, false);
        rates.set(id, column::name, name, false, false);
        rates.set(id, column::prefix, prefix, false, false);
        rates.set(id, column::price, price, true, false);
        return id;
    }

    static std::string cell(int row, const char* column)
    {
        str v = rates.get(row, column);
        return std::string(v.data(), (size_t)v.length());
    }

    static bool file_exists(const std::string& path)
    {
        struct stat st;
        return stat(path.c_str(), &st) == 0;
    }
};
