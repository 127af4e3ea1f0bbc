// tests/provisioning/definitions_fixture.h -- a scratch working directory
// with the table schema read (pnp_parms rows are written below it) and
// empty definitions before each test.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "db/column_names.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "provisioning/provisioning_definitions.h"
#include "tests/common/scratch_directory.h"
#include "tests/common/test_paths.h"

class definitions_test : public ::testing::Test {
protected:
    scratch_directory dir{"pbx-provisioning"};
    std::string previous;

    void SetUp() override
    {
        char cwd[4096];
        previous = getcwd(cwd, sizeof cwd) ? cwd : "/";
        ASSERT_EQ(chdir(dir.path.c_str()), 0);
        mkdir("html", 0700);
        mkdir("pnp_parms", 0700);
        static bool schema_loaded = false;
        if (!schema_loaded)
            load_table_schema();
        schema_loaded = true;
        pnp_parms.clear();
        install_definitions(provisioning_definitions());
    }
    void TearDown() override
    {
        install_definitions(provisioning_definitions());
        pnp_parms.clear();
        if (chdir(previous.c_str()) != 0)
            previous.clear();
    }

    static std::string text(const str& s) { return std::string(s.data(), (size_t)s.length()); }

    // A built-in file of the source tree.
    static str builtin_file(const char* name)
    {
        std::ifstream in(std::string(PBX_SOURCE_DIR) + "/builtin/files/" + name);
        std::stringstream all;
        all << in.rdbuf();
        std::string s = all.str();
        return str(s.data(), (int)s.size());
    }

    // The pnp_parms row of the parameter as "value/active/display/vendor";
    // "" when there is none.
    static std::string parameter(const char* name)
    {
        int row = pnp_parms.find_row(column::name, name);
        if (row <= 0)
            return "";
        return text(pnp_parms.get(row, column::value)) + "/" + text(pnp_parms.get(row, column::active)) + "/" +
               text(pnp_parms.get(row, column::display)) + "/" + text(pnp_parms.get(row, column::vendor));
    }
};
