// ivr/attendant_recordings.cpp -- file names and web operations of the
// attendants' welcome recordings.
#include "ivr/attendant_recordings.h"

#include <sys/stat.h>

#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/files.h"
#include "runtime/lock_check.h"

// Ties each recording column of an attendant to one file name and does the web pages' work on that
// file. Every operation first asks attendant_column_file for the name and stops with an empty
// result, or does nothing, when it gets none. The two page variables go further and also need a
// regular file with content, so a page offers no links to a recording that is missing or empty.
str attendant_recording_file(int account_id)
{
    return str::format("recordings/att%d.wav", account_id);
}

str attendant_alt_recording_file(int account_id, const str& n)
{
    return str::format("recordings/att%s_%d.wav", n, account_id);
}

// For account 7, "wf2" gives recordings/att2_7.wav and "wavfile" gives recordings/att7.wav, while
// "wfx" gives an empty name. The suffix goes into the path as it stands, so the is_number test
// must stay ahead of it.
str attendant_column_file(int account_id, const str& column)
{
    if (column.left(2) == "wf" && column.substr(2).is_number())
        return attendant_alt_recording_file(account_id, column.substr(2));
    if (column == "wavfile")
        return attendant_recording_file(account_id);
    return str();
}

void delete_attendant_recording(int account_id, const str& column)
{
    // Both the file and the attendant's row change below, so the lock is checked before either is
    // touched.
    expect_ctrl_run_mutex();
    str file = attendant_column_file(account_id, column);
    if (file.empty())
        return;
    remove_file(file, false);
    int row = users.get(account_id, column::id).to_int();
    if (row != 0)
        attendants.set(row, column, str(), true, true);
}

str read_attendant_recording(int account_id, const str& column)
{
    str file = attendant_column_file(account_id, column);
    if (file.empty())
        return str();
    return read_file(file, false);
}

// The file of the column when it exists with content.
static str recording_with_content(int account_id, const str& column)
{
    str file = attendant_column_file(account_id, column);
    if (file.empty())
        return str();
    struct stat st;
    // A directory or a file of zero bytes counts as no recording.
    if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0)
        return str();
    return file;
}

// RFC 3986 unreserved characters stay, every other byte becomes %XX; the
// result needs no escaping inside a quoted attribute.
static str url_encode_attribute(const str& text)
{
    str out;
    for (int i = 0; i < text.length(); i++) {
        int c = text.at(i);
        bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved)
            out.append((char)c);
        else
            out.append("%" + str::hex((unsigned)c, 2));
    }
    return out;
}

str emit_attendant_wav_link(int account_id, const str& column, const str& page)
{
    if (recording_with_content(account_id, column).empty())
        return str();
    // The encoded name serves both the playback and the delete link.
    str c = url_encode_attribute(column);
    return str::format("<a href=\"playback.wav?file=%s\" target=\"_blank\"><img src=\"img/speaker.gif\"/></a>"
                       "<a href=\"%s?deletewav=true&file=%s\" onclick=\"return confirm_delete();\">"
                       "<img src=\"img/delete.gif\" /></a>",
                       c, url_encode_attribute(page), c);
}

str emit_attendant_wav_file(int account_id, const str& column)
{
    return recording_with_content(account_id, column);
}
