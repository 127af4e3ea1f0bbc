// libFuzzer target: an archive's bytes, as an upload or a --default file
// brings them. read_tar must survive anything; the checked walk must accept
// only entries a restore can write inside the working directory, and what it
// accepts, packed again by our writer, must be accepted again unchanged.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "db/tar_reader.h"
#include "db/tar_writer.h"
#include "fuzz/fuzz_check.h"

namespace {

// Relative, and no part of it empty, "." or "..", no backslash.
bool stays_inside(const str& name)
{
    if (name.empty() || name.at(0) == '/' || name.contains('\\'))
        return false;
    int from = 0;
    for (int i = 0; i <= name.length(); i++) {
        if (i < name.length() && name.at(i) != '/')
            continue;
        str part = name.substr(from, i - from);
        if (part.empty() || part == "." || part == "..")
            return false;
        from = i + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    str archive(data, (int)size);
    std::map<str, str> members;
    read_tar(archive, members);
    std::vector<tar_entry> entries;
    tar_refusal refusal;
    if (!tar_check(archive, entries, refusal)) {
        fuzz_check(entries.empty() && !refusal.message.empty());
        return 0;
    }
    tar_writer again;
    for (const tar_entry& e : entries) {
        fuzz_check(stays_inside(e.name));
        fuzz_check(e.directory ? e.content.empty() : !e.content.empty());
        if (e.directory)
            again.add_directory(e.name);
        else
            again.add_file(e.name, e.content);
    }
    // Every accepted name fits the writer, unless a directory's "/" made it 99 bytes.
    fuzz_check(again.refused_size == 0);
    if (again.refused_names != 0)
        return 0;
    std::vector<tar_entry> reread;
    fuzz_check(tar_check(again.finish(), reread, refusal));
    fuzz_check(reread.size() == entries.size());
    for (size_t i = 0; i < entries.size(); i++)
        fuzz_check(reread[i].name == entries[i].name && reread[i].directory == entries[i].directory &&
                   reread[i].content == entries[i].content);
    return 0;
}
