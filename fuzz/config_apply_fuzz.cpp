// libFuzzer target: configuration document commands applied to the schema's
// tables, in a working directory of its own (DeleteDirectory and the row
// files stay there). Whatever the text leaves in the 19 exported tables must
// come back unchanged when their export is applied again, byte for byte.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "db/config_xml.h"
#include "db/schema.h"
#include "db/schema_load.h"

namespace {

void check(bool ok)
{
    if (!ok)
        abort();
}

std::string scratch;

void remove_scratch_directory()
{
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}

void enter_scratch_directory()
{
    if (!scratch.empty())
        return;
    char name[] = "/tmp/pbx-config-apply-fuzz-XXXXXX";
    check(mkdtemp(name) != nullptr && chdir(name) == 0);
    scratch = name;
    atexit(remove_scratch_directory);
    load_table_schema();
    load_large_tables(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enter_scratch_directory();
    apply_configuration(str(data, (int)size));
    str before = export_tables_xml();
    apply_configuration(before);
    check(export_tables_xml() == before);
    // Keep the tables from growing over a long run.
    static int runs = 0;
    if (++runs % 1000 == 0)
        clear_all_tables();
    return 0;
}
