// runtime/files_read.cpp -- reading files whole, file sizes and directory listings.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/files.h"
#include "runtime/files_io.h"
#include "runtime/log.h"

// Files of the proc file system report size 0: read them in chunks to the end.
static bool read_to_end(int fd, str& out)
{
    char chunk[2048];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        // A signal that interrupts the read before any data arrives is no error; the same read is
        // tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        out.append(chunk, (int)n);
    }
}

read_result read_file_status(const str& path, bool quiet, str& out)
{
    // Cleared first, so each early return below leaves out empty.
    out = str();
    str p = path.to_unix_path();
    if (p.empty())
        return read_missing;
    int fd = open(p.c_str(), O_RDONLY | O_CLOEXEC);
    // ENOTDIR means that a component along the path is not a directory, so the file cannot exist
    // either.
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? read_missing : read_failed;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        if (!quiet && log_enabled(0, 0))
            log_message(0, 0, str::format("Could not fstat %s", path), str::null);
        close(fd);
        return read_failed;
    }
    bool ok;
    // Lengths are int here, so a file above 2147483647 bytes fails without being read.
    if (st.st_size > 0x7fffffff) {
        ok = false;
    } else if (st.st_size > 0) {
        // Reads exactly the size fstat gave: a file that shrinks meanwhile fails, and bytes added
        // later are left out.
        str content(nullptr, (int)st.st_size);
        ok = file_io_all(fd, content.buffer(), content.length(), false);
        if (ok)
            out = content;
    } else {
        // A truly empty file comes here too: its first read gives 0, and the result is read_ok
        // with out empty.
        ok = read_to_end(fd, out);
    }
    close(fd);
    // read_to_end may have appended chunks before its error.
    if (!ok)
        out = str();
    return ok ? read_ok : read_failed;
}

str read_file(const str& path, bool quiet)
{
    str out;
    // The status is dropped, so callers cannot tell a missing or failed file from an empty one.
    read_file_status(path, quiet, out);
    return out;
}

int get_file_size(const str& path)
{
    str p = path.to_unix_path();
    struct stat st;
    if (p.empty() || stat(p.c_str(), &st) != 0)
        return 0;
    return (int)st.st_size;
}

bool is_nonempty_file(const str& path)
{
    return get_file_size(path) > 0;
}

static void append_entry(str& out, const str& dir, const char* name, bool details)
{
    out.append(name);
    if (details) {
        str full = str::format("%s/%s", dir, name);
        struct stat st;
        // lstat does not follow links: a link to a directory is listed as " file ". An entry
        // removed since readdir shows size 0.
        bool known = lstat(full.c_str(), &st) == 0;
        bool is_dir = known && S_ISDIR(st.st_mode);
        out.append(is_dir ? " dir " : " file ");
        out.append(str((int)(known ? (int32_t)st.st_size : 0), 0));
    }
    out.append(str::crlf);
}

str list_directory(const str& path, bool details)
{
    str dir = path.to_unix_path();
    // "logs/" becomes "logs", so entries join as "logs/a"; the length test keeps "/" itself.
    if (dir.length() > 1 && dir.at(dir.length() - 1) == '/')
        dir = dir.left(dir.length() - 1);
    DIR* d = opendir(dir.c_str());
    if (!d)
        return str::null;
    str out;
    while (dirent* e = readdir(d)) {
        const char* name = e->d_name;
        if ((name[0] == '.' && name[1] == 0) || (name[0] == '.' && name[1] == '.' && name[2] == 0))
            continue;
        append_entry(out, dir, name, details);
    }
    closedir(d);
    return out;
}

bool file_exists(const str& path)
{
    str p = path.to_unix_path();
    struct stat st;
    // stat follows links, so a dangling link counts as not existing.
    return !p.empty() && stat(p.c_str(), &st) == 0;
}
