// accounts/recording_files.cpp -- removing a recording that a cell names (see
// the header).
#include "accounts/recording_files.h"

#include "runtime/files.h"
#include "runtime/log.h"
#include "runtime/path_confinement.h"

// Builds the names of recordings and removes one that a cell names, once both its text and its
// resolved directory have been checked.
static const str recordings_prefix = "recordings/";

bool remove_recording_file(const str& path)
{
    if (path.empty())
        return false;
    // The length test refuses the bare "recordings/", which names no file.
    bool named_inside = path.left(recordings_prefix.length()) == recordings_prefix &&
                        path.length() > recordings_prefix.length() && !has_dot_dot_component(path);
    // The text alone cannot show a symbolic link leading elsewhere, hence the resolved directory.
    // A missing file passes this test, so a well-formed name is not logged as refused.
    bool lies_inside = !file_exists(path) || directory_lies_inside(resolved_directory_of(path), "recordings");
    if (!named_inside || !lies_inside) {
        if (log_enabled(0, 3))
            log_message(0, 3, str::format("Not removing %s: not a file of the recordings directory", path),
                        str::null);
        return false;
    }
    return remove_file(path, true);
}

str recorded_name_file(int account_id)
{
    return str::format("recordings/name%d.wav", account_id);
}

str personal_greeting_file(int account_id, const str& word)
{
    return str::format("recordings/personal%d-%s.wav", account_id, word);
}
