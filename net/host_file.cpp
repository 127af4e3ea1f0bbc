// net/host_file.cpp -- host files under PBX_HOST_ROOT.
#include "net/host_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

str host_file_path(const char* path)
{
    const char* root = getenv("PBX_HOST_ROOT");
    str out(root ? root : "");
    out.append(path);
    return out;
}

// Files under /proc report a size of 0, so the read runs until end of file.
str read_host_file(const char* path)
{
    str name = host_file_path(path);
    int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return str();
    str out;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.append(buffer, (int)n);
    }
    close(fd);
    return out;
}
