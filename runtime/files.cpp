// runtime/files.cpp -- whole-file writes and directory creation.
#include "runtime/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

bool make_directories(const str& path)
{
    str p = path.to_unix_path();
    const char* text = p.c_str();
    int n = p.length();
    for (int i = 1; i < n; i++) {
        if (text[i] != '/')
            continue;
        str dir = p.left(i);
        if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

static bool write_all(int fd, const char* data, int length)
{
    while (length > 0) {
        ssize_t n = write(fd, data, (size_t)length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        length -= (int)n;
    }
    return true;
}

bool write_file(const str& text, const str& path)
{
    str target = path.to_unix_path();
    if (target.empty() || !make_directories(target))
        return false;
    str temporary = target + ".tmp";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = write_all(fd, text.data(), text.length()) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && rename(temporary.c_str(), target.c_str()) == 0)
        return true;
    unlink(temporary.c_str());
    return false;
}
