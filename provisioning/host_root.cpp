// provisioning/host_root.cpp -- the host-administration root (see the header).
#include "provisioning/host_root.h"

#include <climits>
#include <cstdlib>

// Chooses the directory that stands in for the host's root and puts it before a host path. The
// environment is read at each call, and a value that is_machine_root recognises gives way to the
// fallback. Final slashes are cut, because the host path brings its own.
static const char fallback_host_root[] = "hostroot";

// True when path names the machine's root directory ("/", "//", "/./..").
static bool is_machine_root(const char* path)
{
    char real[PATH_MAX];
    if (realpath(path, real))
        return str(real) == "/";
    // Reached when realpath fails, as for a directory that does not exist yet; then the spelling
    // alone decides.
    for (const char* p = path; *p; p++)
        if (*p != '/' && *p != '.')
            return false;
    return true;
}

str host_admin_root()
{
    const char* root = getenv("PBX_HOST_ROOT");
    if (!root || !*root || is_machine_root(root))
        return str(fallback_host_root);
    str out(root);
    while (out.length() > 1 && out.at(out.length() - 1) == '/')
        out = out.left(out.length() - 1);
    return out;
}

str host_admin_path(const char* host_path)
{
    return host_admin_root() + str(host_path);
}
