// Test helper: occupying the low descriptor numbers, so that every socket
// opened afterwards (in this process, or in a child that inherits them) is
// numbered above select's FD_SETSIZE of 1024. Header only, no pbx library.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

class low_descriptors_taken {
public:
    // Raises this process's soft limit as far as needed and opens count
    // descriptors of /dev/null, inherited by children (no close-on-exec).
    explicit low_descriptors_taken(int count)
    {
        getrlimit(RLIMIT_NOFILE, &saved);
        rlim_t wanted = (rlim_t)count + 512;
        if (saved.rlim_max < wanted)
            return;
        rlimit raised = {wanted > saved.rlim_cur ? wanted : saved.rlim_cur, saved.rlim_max};
        if (setrlimit(RLIMIT_NOFILE, &raised) != 0)
            return;
        for (int i = 0; i < count; i++) {
            int fd = open("/dev/null", O_RDONLY);
            if (fd < 0)
                break;
            fds.push_back(fd);
        }
    }
    ~low_descriptors_taken() { release(); }

    // False when the hard limit does not allow that many descriptors.
    bool ok(int count) const { return (int)fds.size() >= count; }

    // Closes them and puts the soft limit back.
    void release()
    {
        for (int fd : fds)
            close(fd);
        fds.clear();
        setrlimit(RLIMIT_NOFILE, &saved);
    }

private:
    rlimit saved = {};
    std::vector<int> fds;
};
