// codecs/audio_io_names.cpp -- which names the audio file thread may write,
// rename or delete: relative names that stay inside the working directory.
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "codecs/audio_io.h"
#include "runtime/log.h"

// True when no component is "..": the name cannot climb out by itself.
static bool audio_name_plain(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find('\0') != std::string::npos)
        return false;
    size_t from = 0;
    while (from <= name.size()) {
        size_t to = name.find_first_of("/\\", from);
        if (to == std::string::npos)
            to = name.size();
        if (name.compare(from, to - from, "..") == 0)
            return false;
        from = to + 1;
    }
    return true;
}

// True when the deepest directory of name that exists already resolves
// (symbolic links followed) to the working directory or below it; the
// directories still to be made are created as real ones.
static bool audio_name_stays_inside(const std::string& name)
{
    char root[PATH_MAX];
    char resolved[PATH_MAX];
    if (!realpath(".", root))
        return false;
    // The name is relative and free of "..": its directories, deepest first.
    size_t cut = name.find_last_of('/');
    std::string dir = ".";
    while (cut != std::string::npos && cut > 0) {
        std::string prefix(name, 0, cut);
        struct stat st;
        if (stat(prefix.c_str(), &st) == 0) {
            dir = prefix;
            break;
        }
        cut = prefix.find_last_of('/');
    }
    if (!realpath(dir.c_str(), resolved))
        return false;
    size_t top = strlen(root);
    if (strncmp(resolved, root, top) != 0)
        return false;
    return resolved[top] == '\0' || resolved[top] == '/' || top == 1;
}

bool audio_name_writable(const str& name)
{
    std::string text = name.empty() ? std::string() : std::string(name.data(), (size_t)name.length());
    if (audio_name_plain(text) && audio_name_stays_inside(text))
        return true;
    if (log_enabled(2, 3))
        log_message(2, 3, str::format("Refused audio file name %s", name), str::null);
    return false;
}
