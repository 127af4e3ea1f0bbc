// db/tar_writer.cpp -- the tar archive writer (see the header).
#include "db/tar_writer.h"

#include <dirent.h>
#include <sys/stat.h>

#include "runtime/files.h"
#include "runtime/log.h"
#include "runtime/time.h"

// Builds a tar archive in memory by appending 512-byte headers and zero-padded contents to one
// string. A directory walk recurses through add_tree and hands regular files by way of add_path to
// add_file. Name and size are checked before an entry is appended, so a refused entry leaves the
// archive text as it was and is only counted. finish works on a copy, so the writer's own data
// never holds the end blocks.
static const int tar_block = 512;

tar_writer::tar_writer()
{
    time_stamp = (int32_t)(walltime_now().ms / 1000);
}

str format_octal(uint32_t value, int width)
{
    // Filled from the right, three bits a digit: value 8 at width 3 gives "010".
    str out('0', width);
    char* p = out.buffer();
    for (int i = width - 1; i >= 0; i--) {
        p[i] = (char)('0' + (value & 7));
        value >>= 3;
    }
    return out;
}

uint32_t tar_header_sum(const str& header)
{
    uint32_t sum = 0;
    for (int i = 0; i < tar_block; i++)
        sum += (i >= 148 && i < 156) ? (uint32_t)' ' : (uint32_t)header.at(i);
    return sum;
}

str tar_checksum(const str& header)
{
    // Six digits are enough: 504 bytes of at most 255 plus eight spaces make 128776, below 8^6 =
    // 262144.
    str out = format_octal(tar_header_sum(header), 6);
    out.append('\0');
    out.append(' ');
    return out;
}

bool tar_name_is_valid(const str& name)
{
    // The limit leaves a zero byte after the name within the first 99 bytes, where tar_entry_name
    // looks for it.
    if (name.empty() || name.length() > tar_name_max)
        return false;
    for (int i = 0; i < name.length(); i++)
        if (name.at(i) < 33 || name.at(i) > 127)
            return false;
    return true;
}

// The name as a log line may show it: bytes outside 33 to 126 become '?'.
static str printable_name(const str& name)
{
    str out;
    for (int i = 0; i < name.length() && i < 200; i++) {
        int c = name.at(i);
        out.append(c > 32 && c < 127 ? (char)c : '?');
    }
    return out;
}

static void put(str& header, int offset, const str& field)
{
    char* p = header.buffer();
    for (int i = 0; i < field.length(); i++)
        p[offset + i] = (char)field.at(i);
}

static str make_header(const str& name, bool directory, uint32_t size, int32_t time_stamp)
{
    // Zero fill ends each text field with a NUL, as put copies only the field's own bytes.
    str header((char)0, tar_block);
    put(header, 0, name);
    put(header, 100, directory ? "0040755" : "0100644");
    put(header, 108, "0000764");
    put(header, 116, "0000144");
    put(header, 124, format_octal(size, 11));
    put(header, 136, format_octal((uint32_t)time_stamp, 11));
    put(header, 156, directory ? "5" : "0");
    // Must come last, since the sum covers every other field.
    put(header, 148, tar_checksum(header));
    return header;
}

static bool refuse(tar_writer& w, const str& name, bool too_large)
{
    if (w.first_refused.empty())
        w.first_refused = printable_name(name);
    if (too_large) {
        w.refused_size++;
        if (log_enabled(5, 5))
            log_message(5, 5, "tar: Cannot add file because it would exceed the total size", str::null);
        return false;
    }
    w.refused_names++;
    if (log_enabled(5, 1))
        log_message(5, 1, str::format("tar: Cannot add %s: names are 1 to %d bytes without blanks or control characters",
                                      printable_name(name), tar_name_max),
                    str::null);
    return false;
}

bool tar_writer::add_file(const str& name, const str& content)
{
    if (!tar_name_is_valid(name))
        return refuse(*this, name, false);
    if (max_size > 0 && (int64_t)data.length() + tar_block + content.length() > max_size)
        return refuse(*this, name, true);
    data.append(make_header(name, false, (uint32_t)content.length(), time_stamp));
    data.append(content);
    // Example: 700 bytes leave a tail of 188, so 324 zeros follow and the content takes 1024
    // bytes.
    int tail = content.length() % tar_block;
    if (tail != 0)
        data.append(str((char)0, tar_block - tail));
    return true;
}

bool tar_writer::add_directory(const str& name)
{
    // The slash counts towards the name limit, leaving 97 bytes for the path. tar_check requires
    // it on directory entries.
    str entry = name + "/";
    if (!tar_name_is_valid(entry))
        return refuse(*this, entry, false);
    if (max_size > 0 && (int64_t)data.length() + tar_block > max_size)
        return refuse(*this, entry, true);
    data.append(make_header(entry, true, 0, time_stamp));
    return true;
}

bool tar_writer::add_path(const str& path)
{
    str content = read_file(path, true);
    // An empty file is not stored because tar_check refuses a regular entry of size 0.
    if (content.empty())
        return true;
    return add_file(path, content);
}

bool tar_writer::add_tree(const str& path)
{
    bool ok = add_directory(path);
    str dir = path;
    DIR* d = opendir(dir.c_str());
    if (!d)
        return ok;
    while (dirent* e = readdir(d)) {
        str name(e->d_name);
        if (name == "." || name == "..")
            continue;
        str child = path + "/" + name;
        struct stat st;
        // lstat reports the link itself, so the recursion cannot loop through a link to a parent
        // directory.
        if (lstat(child.c_str(), &st) != 0 || S_ISLNK(st.st_mode))
            continue;
        // The call stands before "&& ok" so that an earlier refusal does not skip the remaining
        // entries.
        if (S_ISDIR(st.st_mode))
            ok = add_tree(child) && ok;
        else if (S_ISREG(st.st_mode))
            ok = add_path(child) && ok;
    }
    closedir(d);
    return ok;
}

str tar_writer::finish() const
{
    // The end blocks count too: with max_size 2048, 1024 bytes of data fit and 1536 do not.
    if (max_size > 0 && (int64_t)data.length() + 2 * tar_block > max_size)
        return str();
    str out = data;
    out.append(str((char)0, 2 * tar_block));
    return out;
}
