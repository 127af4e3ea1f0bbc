// The generated column names: each column of the schema has its constant with
// the same text, and each constant names a column of the schema.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "db/column_names.h"
#include "db/schema_data.h"

namespace column_names_test {

TEST(column_names, are_the_columns_of_the_schema_each_once)
{
    std::set<std::string> schema;
    for (int c = 0; c < schema_column_count; c++)
        schema.insert(schema_columns[c].name);
    std::set<std::string> generated;
    for (const char* name : column::all_names)
        EXPECT_TRUE(generated.insert(name).second) << name << " twice";
    EXPECT_EQ(generated, schema);
    EXPECT_STREQ(column::domain, "domain");
    EXPECT_STREQ(column::public_, "public");
}

}  // namespace column_names_test
