// libFuzzer target: a domain document as an uploaded domain archive brings
// it, loaded by import_domain_xml into a domain of a scratch working
// directory. The archive also holds the recording members "1" and "2", so
// cells that name them write files. Whatever the document says, the domain
// keeps its name, and nothing but recordings/ and the table directories
// appears in the working directory (the harness empties every table now
// and then, which writes the index of each).
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "accounts/domain_archive.h"
#include "accounts/domain_create.h"
#include "db/schema.h"
#include "db/schema_data.h"
#include "db/schema_load.h"
#include "db/tar_writer.h"
#include "fuzz/fuzz_check.h"

namespace {

std::string scratch;
int domain_id = 0;

void remove_scratch_directory()
{
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}

void make_domain()
{
    http_session session;
    domain_id = create_domain(session, "fuzz.example", str());
    fuzz_check(domain_id != 0);
}

void enter_scratch_directory()
{
    if (!scratch.empty())
        return;
    char name[] = "/tmp/pbx-domain-import-fuzz-XXXXXX";
    fuzz_check(mkdtemp(name) != nullptr && chdir(name) == 0);
    scratch = name;
    atexit(remove_scratch_directory);
    load_table_schema();
    load_large_tables(nullptr);
    make_domain();
}

// Every entry of the working directory is a table directory or recordings/.
bool only_tables_and_recordings()
{
    DIR* d = opendir(".");
    if (!d)
        return false;
    bool ok = true;
    while (struct dirent* e = readdir(d)) {
        str name(e->d_name);
        if (name == "." || name == ".." || name == "recordings" || find_schema_table(name))
            continue;
        fprintf(stderr, "unexpected entry in the working directory: %s\n", e->d_name);
        ok = false;
    }
    closedir(d);
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enter_scratch_directory();
    tar_writer writer;
    writer.add_file("domain.xml", str(data, (int)size));
    writer.add_file("1", "RIFF one");
    writer.add_file("2", "RIFF two");
    import_domain_xml(domain_id, writer.finish());
    str name = domains.get(domain_id, "name");
    if (name != "fuzz.example")
        fprintf(stderr, "domain %d renamed to %.*s\n", domain_id, name.length(), name.data());
    fuzz_check(name == "fuzz.example");
    fuzz_check(only_tables_and_recordings());
    // Keep the tables and recordings from growing over a long run.
    static int runs = 0;
    if (++runs % 200 == 0) {
        clear_all_tables();
        std::error_code ignored;
        std::filesystem::remove_all("recordings", ignored);
        make_domain();
    }
    return 0;
}
