// db/new_row_file.cpp -- an unnamed file (O_TMPFILE) written whole, then
// linked under the row file's name. Against a temporary name and a rename this
// leaves out two searches of a directory that holds a file per row, and the
// entry that the rename deletes again.
#include "db/new_row_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "runtime/file_sync.h"
#include "runtime/files_io.h"
#include "runtime/log.h"

std::atomic<bool> new_row_file_links_by_proc_name{false};

namespace {

// The directory part of a row file's path.
str directory_of(const str& path)
{
    for (int i = path.length() - 1; i >= 0; i--)
        if (path.at(i) == '/')
            return i == 0 ? str("/") : path.left(i);
    return ".";
}

bool link_by_proc(int fd, str& path)
{
    char name[40];
    snprintf(name, sizeof name, "/proc/self/fd/%d", fd);
    return linkat(AT_FDCWD, name, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Links fd under path; errno tells why not.
bool link_file(int fd, str& path)
{
    if (!new_row_file_links_by_proc_name.load(std::memory_order_relaxed)) {
        if (linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0)
            return true;
        // A refusal of the form gives ENOENT (or EPERM); anything else is the path's.
        if (errno != ENOENT && errno != EPERM)
            return false;
        if (!link_by_proc(fd, path))
            return false;
        new_row_file_links_by_proc_name.store(true, std::memory_order_relaxed);
        return true;
    }
    return link_by_proc(fd, path);
}

void log_failure(const char* pattern, const str& path)
{
    if (log_enabled(0, 0))
        log_message(0, 0, str::format(pattern, path), str::null);
}

}  // namespace

new_row_file_result write_new_row_file(const str& text, const str& path)
{
    str target = path.to_unix_path();
    str directory = directory_of(target);
    int fd = open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return new_row_file_not_made;
    // The umask may have narrowed the mode; the fstat also names the file
    // system for the shared flush.
    struct stat st;
    bool ok = file_io_all(fd, (char*)text.data(), text.length(), true) && fstat(fd, &st) == 0 &&
              ((st.st_mode & 07777) == 0600 || fchmod(fd, 0600) == 0);
    if (!ok) {
        close(fd);
        log_failure("Could not write %s", path);
        return new_row_file_failed;
    }
    bool linked = link_file(fd, target);
    close(fd);   // an unnamed file not linked goes with its descriptor
    if (!linked)
        return new_row_file_not_made;
    file_sync_later_on(st.st_dev, target);
    return new_row_file_written;
}
