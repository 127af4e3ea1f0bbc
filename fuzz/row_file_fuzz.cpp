// libFuzzer target: a row file's bytes, in either form (the content decides:
// "TLVB" first is the binary form, anything else is read as XML).
// Whatever loads must survive being written back in both forms and read again
// unchanged, byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "db/row_file.h"
#include "db/table.h"

namespace {

void check(bool ok)
{
    if (!ok)
        abort();
}

table& fuzz_table()
{
    static table t(true);
    if (t.columns.empty()) {
        const char* names[] = {"id", "name", "domain", "value", "a", "row"};
        for (const char* n : names)
            t.add_column(n, false);
    }
    return t;
}

table_row empty_row(const table& t)
{
    table_row row;
    row.cells.resize(t.columns.size());
    return row;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    table& t = fuzz_table();
    table_row row = empty_row(t);
    if (!row_file_parse(t, str(data, (int)size), row))
        return 0;
    table_row binary = empty_row(t);
    check(row_file_parse(t, row_file_binary(t, row), binary));
    check(binary.cells == row.cells);
    table_row xml = empty_row(t);
    check(row_file_parse(t, row_file_xml(t, row), xml));
    check(xml.cells == row.cells);
    return 0;
}
