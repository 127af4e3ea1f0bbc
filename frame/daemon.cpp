// frame/daemon.cpp -- the fork into the background and the start-up seed.
#include "frame/daemon.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

// Moves the process into the background and supplies a random seed. After the fork the parent
// records the child's pid and exits, while the child restores its standard streams and starts a
// session before returning to the caller.
static void write_pid_file(const str& path, pid_t child)
{
    str name = path;
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    str digits = str::format("%d", (int)child);
    ssize_t written = write(fd, digits.data(), (size_t)digits.length());
    (void)written;
    close(fd);
}

static void reopen_standard_streams()
{
    int fd = open("/dev/null", O_RDWR);
    if (fd < 0)
        return;
    // With 0 to 2 closed, open returns 0, so only 1 and 2 need a duplicate.
    for (int target = 0; target < 3; target++)
        if (fd != target)
            dup2(fd, target);
    if (fd > 2)
        close(fd);
}

void detach_daemon(bool has_pid_file, const str& pid_file)
{
    // Buffered output has to go out before its descriptors close.
    fflush(nullptr);
    close(0);
    close(1);
    close(2);
    pid_t child = fork();
    if (child < 0)
        _exit(2);
    if (child > 0) {
        if (has_pid_file)
            write_pid_file(pid_file, child);
        _exit(0);
    }
    reopen_standard_streams();
    setsid();
}

bool read_random_seed(unsigned& out_seed)
{
    int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned seed = 0;
    for (int i = 0; i < 4; i++) {
        unsigned char byte = 0;
        if (read(fd, &byte, 1) != 1)
            byte = 0;
        // Bytes 1, 2, 3, 4 give 16909060; a failed read counts as 0.
        seed = seed * 256 + byte;
    }
    close(fd);
    out_seed = seed;
    return true;
}
