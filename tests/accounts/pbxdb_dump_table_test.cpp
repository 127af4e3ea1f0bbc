// accounts_pbxdb dump-table prints every row of a table from a working
// directory: the record tables with their columns (rows written by the
// table store here), escaped line ends, and a table of the configuration.
#include <gtest/gtest.h>

#include <string>

#include "../db/schema_test_support.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "tests/common/command_output.h"
#include "tests/common/test_paths.h"

namespace pbxdb_dump_table_test {

using pbxdb_dump_table = schema_test;

std::string dump(const std::string& dir, const std::string& table_name)
{
    return command_output(std::string(PBX_BIN_DIR) + "/accounts_pbxdb '" + dir + "' dump-table " + table_name);
}

TEST_F(pbxdb_dump_table, record_rows_with_every_column)
{
    load_table_schema();
    add_cdr_columns();
    load_large_tables(nullptr);
    int row = cdrt.new_row(false);
    cdrt.set(row, column::o, "out", false, false);
    cdrt.set(row, column::vq, "a\r\nb\\c", false, false);
    cdrt.set(row, column::i, "3", false, false);
    cdrt.write_row(row, false);
    std::string out = dump(dir, "cdrt");
    EXPECT_EQ(out, "cdrt " + std::to_string(row) +
                       " c= cid= cmc= d= e= f= i=3 l= o=out p= r= rec= s= t= u= vq=a\\r\\nb\\\\c x= y=\n");
    EXPECT_EQ(dump(dir, "cdre"), "");
}

TEST_F(pbxdb_dump_table, configuration_rows)
{
    std::string made = command_output(std::string(PBX_BIN_DIR) + "/accounts_pbxdb '" + dir +
                                      "' create-domain example.org");
    ASSERT_NE(made.find("id 1\n"), std::string::npos) << made;
    std::string out = dump(dir, "domains");
    EXPECT_EQ(out.rfind("domains 1 ", 0), 0u) << out;
    EXPECT_NE(out.find(" name=example.org "), std::string::npos) << out;
}

}  // namespace pbxdb_dump_table_test
