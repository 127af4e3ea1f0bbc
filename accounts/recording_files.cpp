// accounts/recording_files.cpp -- removing a recording that a cell names (see
// the header).
#include "accounts/recording_files.h"

#include <limits.h>
#include <stdlib.h>

#include "runtime/files.h"
#include "runtime/log.h"

static const str recordings_prefix = "recordings/";

static bool has_dot_dot_component(const str& path)
{
    int from = 0;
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

// The directory of the file, links resolved, inside the resolved recordings/.
static bool directory_stays_inside(const str& path)
{
    int slash = path.length() - 1;
    while (slash > 0 && path.at(slash) != '/')
        slash--;
    str base = resolved("recordings");
    str dir = resolved(path.left(slash));
    if (base.empty() || dir.empty())
        return false;
    return dir == base || (dir.left(base.length()) == base && dir.at(base.length()) == '/');
}

bool remove_recording_file(const str& path)
{
    if (path.empty())
        return false;
    bool named_inside = path.left(recordings_prefix.length()) == recordings_prefix &&
                        path.length() > recordings_prefix.length() && !has_dot_dot_component(path);
    if (!named_inside || (file_exists(path) && !directory_stays_inside(path))) {
        if (log_enabled(0, 3))
            log_message(0, 3, str::format("Not removing %s: not a file of the recordings directory", path),
                        str::null);
        return false;
    }
    return remove_file(path, true);
}
