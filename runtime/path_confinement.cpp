// runtime/path_confinement.cpp -- path checks against a directory (see the header).
#include "runtime/path_confinement.h"

#include <limits.h>
#include <stdlib.h>

bool has_dot_dot_component(const str& path)
{
    int from = 0;
    // Runs one step past the last character so that the final component is tested too: "a/.." is
    // cut into "a" at 1 and ".." at 4.
    for (int i = 0; i <= path.length(); i++) {
        if (i == path.length() || path.at(i) == '/') {
            if (path.substr(from, i - from) == "..")
                return true;
            from = i + 1;
        }
    }
    return false;
}

static str resolved(const str& path)
{
    str p = path;
    char buffer[PATH_MAX];
    if (!realpath(p.c_str(), buffer))
        return str();
    return str(buffer);
}

str resolved_directory_of(const str& path)
{
    int slash = path.length() - 1;
    while (slash >= 0 && path.at(slash) != '/')
        slash--;
    if (slash < 0)
        return resolved(".");
    // For "/etc" the slash is at 0 and the text left of it is empty, so the root is named
    // outright.
    return resolved(slash == 0 ? str("/") : path.left(slash));
}

bool directory_lies_inside(const str& dir, const str& base)
{
    str resolved_base = resolved(base);
    if (dir.empty() || resolved_base.empty())
        return false;
    if (dir == resolved_base)
        return true;
    // The root holds everything; any other base needs a "/" right after it.
    if (resolved_base == "/")
        return true;
    // The length test keeps at() in range, and the "/" test tells siblings apart: "/srv/ab" begins
    // with "/srv/a" but has "b" at index 6.
    return dir.length() > resolved_base.length() && dir.left(resolved_base.length()) == resolved_base &&
           dir.at(resolved_base.length()) == '/';
}

bool is_safe_file_name(const str& name)
{
    int first = name.at(0);
    if (first == '/' || first == '\\' || first == '.')
        return false;
    return !name.contains(':') && name.find(str("..")) < 0;
}

bool file_lies_inside(const str& path, const str& base)
{
    // Resolving the whole path first makes the directory check see where a link leads, not where
    // the link itself sits.
    str file = resolved(path);
    return !file.empty() && directory_lies_inside(resolved_directory_of(file), base);
}
