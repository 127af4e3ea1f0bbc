// db/directory_files.cpp -- deleting the files under a directory that a
// configuration document names. The path comes from outside, so it is walked
// one name at a time from the working directory with O_NOFOLLOW: a symbolic
// link anywhere on the way, or below, is never followed out of the tree, and
// one found inside is removed as the entry it is.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "db/config_xml.h"
#include "runtime/log.h"

// Deeper trees are left as they are rather than holding a descriptor per level.
static const int max_depth = 32;

static int open_directory_at(int parent, const char* name)
{
    return openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Deletes the files below the open directory fd (which it closes). Entries are
// read first and deleted after, so the listing is never changed under readdir.
static void delete_files_in(int fd, int depth)
{
    DIR* d = fdopendir(fd);
    if (!d) {
        close(fd);
        return;
    }
    std::vector<std::string> files, subdirectories;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st;
        if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISDIR(st.st_mode))
            files.push_back(name);
        else if (name[0] != '.')
            subdirectories.push_back(name);
    }
    for (const std::string& name : files)
        unlinkat(fd, name.c_str(), 0);
    if (depth < max_depth)
        for (const std::string& name : subdirectories) {
            int sub = open_directory_at(fd, name.c_str());
            if (sub >= 0)
                delete_files_in(sub, depth + 1);
        }
    closedir(d);
}

// The path as plain names below the working directory: relative, no empty,
// "." or ".." part, a trailing "/" allowed. Backslashes count as "/", as in the
// file helpers. False for anything else.
static bool split_relative_path(const str& path, std::vector<std::string>& out_names)
{
    std::string text(path.data(), (size_t)path.length());
    for (char& c : text)
        if (c == '\\')
            c = '/';
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    if (text.empty() || text[0] == '/' || text.find('\0') != std::string::npos)
        return false;
    size_t from = 0;
    for (;;) {
        size_t slash = text.find('/', from);
        std::string name = text.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        if (name.empty() || name == "." || name == "..")
            return false;
        out_names.push_back(name);
        if (slash == std::string::npos)
            return true;
        from = slash + 1;
    }
}

static bool refuse(const str& path)
{
    if (log_enabled(0, 2))
        log_message(0, 2, str::format("Configuration: Refusing to delete files under %s", path), str::null);
    return false;
}

bool delete_directory_files(const str& path)
{
    str trimmed = path.trim(str::lws);
    std::vector<std::string> names;
    if (!split_relative_path(trimmed, names))
        return refuse(trimmed);
    int fd = AT_FDCWD;
    for (const std::string& name : names) {
        int next = open_directory_at(fd, name.c_str());
        struct stat st;
        // A symbolic link on the way could lead out of the tree.
        bool link = next < 0 && fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
        if (fd != AT_FDCWD)
            close(fd);
        if (next < 0)
            return link ? refuse(trimmed) : true;
        fd = next;
    }
    delete_files_in(fd, 0);
    return true;
}
