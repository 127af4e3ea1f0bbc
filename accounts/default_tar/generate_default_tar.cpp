// generate_default_tar -- makes the built-in default.tar at build time.
// Usage: generate_default_tar <empty work directory> <out.tar>
// In the work directory (no pbx.xml: every setting takes its default) it
// creates the domain "localhost" as a start with `--default ""` would, packs
// the two table directories create_domain wrote, and writes the archive, which
// the build packs into the built-in file store.
#include <unistd.h>

#include <cstdio>

#include "accounts/domain_create.h"
#include "db/schema_load.h"
#include "db/tar_writer.h"
#include "runtime/files.h"
#include "settings/settings.h"

int main(int argc, char** argv)
{
    if (argc != 3 || chdir(argv[1]) != 0) {
        fputs("usage: generate_default_tar <empty work directory> <out.tar>\n", stderr);
        return 2;
    }
    load_settings();
    load_table_schema();
    http_session session;
    session.level = level_system_admin;
    if (create_domain(session, "localhost", str()) == 0) {
        fputs("generate_default_tar: create_domain failed\n", stderr);
        return 1;
    }
    tar_writer writer;
    writer.add_tree("domain_alias");
    writer.add_tree("domains");
    str archive = writer.finish();
    if (archive.empty() || !write_file(archive, argv[2])) {
        fputs("generate_default_tar: cannot write the archive\n", stderr);
        return 1;
    }
    fflush(nullptr);
    // The tables and the allocator stay as they are: nothing needs tearing down.
    _exit(0);
}
