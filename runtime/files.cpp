// runtime/files.cpp -- writing files whole, appending, removing, renaming and
// creating the directories along a path. Reading and listing: files_read.cpp.
#include "runtime/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "runtime/file_sync.h"
#include "runtime/files_io.h"
#include "runtime/log.h"

static void log_file_failure(int level, const char* pattern, const str& a, const str& b = str::null)
{
    if (log_enabled(0, level))
        log_message(0, level, str::format(pattern, a, b), str::null);
}

// Existing directories are the common case, and a directory that cannot be
// made shows up as the failure to open the file in it, so errors stop nothing
// here; the result only says whether every directory is now there.
bool make_directories(const str& path)
{
    str p = path.to_unix_path();
    const char* text = p.data();
    int n = p.length();
    bool ok = true;
    for (int i = 1; i < n; i++) {
        if (text[i] != '/' || text[i - 1] == '/')
            continue;
        str dir = p.left(i);
        if (mkdir(dir.c_str(), 0700) == 0)
            chmod(dir.c_str(), 0700);   // the umask must not widen or narrow it
        else if (errno != EEXIST)
            ok = false;
        text = p.data();
    }
    return ok;
}

bool file_io_all(int fd, char* data, int length, bool writing)
{
    while (length > 0) {
        ssize_t n = writing ? write(fd, data, (size_t)length) : read(fd, data, (size_t)length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        length -= (int)n;
    }
    return true;
}

static bool write_all(int fd, const str& text)
{
    return file_io_all(fd, (char*)text.data(), text.length(), true);
}

// The directory holding a file path ("." for a bare name).
static str parent_directory(const str& unix_path)
{
    for (int i = unix_path.length() - 1; i >= 0; i--)
        if (unix_path.at(i) == '/')
            return i == 0 ? str("/") : unix_path.left(i);
    return ".";
}

// The rename is only durable once the directory that holds it is.
static bool flush_directory(const str& unix_path)
{
    str dir = parent_directory(unix_path);
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

// A new file beside target with a unique temporary name (two writers never
// share one), open for writing; -1 when it cannot be made.
static int open_temporary(const str& target, str& out_temporary)
{
    if (target.empty()) {
        errno = EINVAL;
        return -1;
    }
    str temporary = target + ".XXXXXX";
    temporary.append('\0');   // mkostemp fills in the X's of a zero-terminated name
    int fd = mkostemp(temporary.buffer(), O_CLOEXEC);
    int error = errno;
    out_temporary = temporary.left(temporary.length() - 1);
    errno = error;
    return fd;
}

bool write_file(const str& text, const str& path, file_flush flush)
{
    str target = path.to_unix_path();
    str temporary;
    int fd = open_temporary(target, temporary);
    // The directories are made only when missing: most writes go into a
    // directory written before, and trying each one costs a call per level.
    if (fd < 0 && errno == ENOENT && !target.empty()) {
        make_directories(target);
        fd = open_temporary(target, temporary);
    }
    if (fd < 0) {
        log_file_failure(0, "Could not open %s for writing", path);
        return false;
    }
    fchmod(fd, 0600);
    bool ok = write_all(fd, text) && (flush == flush_soon || fsync(fd) == 0);
    // The file system of a shared flush, known from the file itself.
    struct stat st;
    bool device_known = flush == flush_soon && fstat(fd, &st) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && rename(temporary.c_str(), target.c_str()) == 0) {
        // A directory that cannot be flushed leaves the new file in place: the
        // write happened, and the rename is as durable as the system makes it.
        if (device_known)
            file_sync_later_on(st.st_dev, target);
        else if (flush == flush_soon)
            file_sync_later(target);
        else
            flush_directory(target);
        return true;
    }
    unlink(temporary.c_str());
    log_file_failure(0, "Could not write %s", path);
    return false;
}

static bool is_letter_or_digit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

str temporary_file_base(const str& name)
{
    int n = name.length();
    if (n < 8 || name.at(n - 7) != '.')
        return str::null;
    for (int i = n - 6; i < n; i++)
        if (!is_letter_or_digit(name.at(i)))
            return str::null;
    return name.left(n - 7);
}

// Opens for appending, creating the file 0600 (fchmod: the umask is not relied on).
static int open_append(const str& unix_path)
{
    str p = unix_path;
    int fd = open(p.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        fchmod(fd, 0600);
        return fd;
    }
    if (errno != EEXIST)
        return -1;
    return open(p.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
}

bool append_file(const str& text, const str& path)
{
    str target = path.to_unix_path();
    make_directories(target);
    int fd = target.empty() ? -1 : open_append(target);
    if (fd < 0) {
        log_file_failure(0, "Could not open %s for writing", path);
        return false;
    }
    bool ok = write_all(fd, text);
    ok = close(fd) == 0 && ok;
    if (!ok)
        log_file_failure(0, "Could not write %s", path);
    return ok;
}

FILE* open_append_stream(const str& path)
{
    str target = path.to_unix_path();
    make_directories(target);
    int fd = target.empty() ? -1 : open_append(target);
    if (fd < 0)
        return nullptr;
    FILE* file = fdopen(fd, "ab");
    if (!file)
        close(fd);
    return file;
}

bool append_to_file(const str& path, const str& text)
{
    str trimmed = path.trim(str::lws);
    if (trimmed.empty())
        return false;
    return append_file(text, trimmed);
}

bool remove_file(const str& path, bool quiet)
{
    str p = path;
    if (unlink(p.c_str()) == 0)
        return true;
    if (!quiet)
        log_file_failure(1, "Cannot remove file %s", path);
    return false;
}

bool rename_file(const str& old_path, const str& new_path)
{
    str from = old_path, to = new_path;
    if (rename(from.c_str(), to.c_str()) == 0)
        return true;
    log_file_failure(1, "Cannot rename file %s to %s", old_path, new_path);
    return false;
}
