// webadmin/moh_actions.cpp -- the music-on-hold entries and their form (see
// the header).
#include "webadmin/moh_actions.h"

#include "accounts/http_session.h"
#include "codecs/wav_file.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/files.h"
#include "runtime/log.h"
#include "runtime/path_confinement.h"
#include "settings/languages.h"
#include "web/http_request.h"
#include "webadmin/form_dispatch.h"

namespace {

// Ends with a slash because file names are appended to it directly.
const char* const moh_directory = "audio_moh/";

// The pattern must hold exactly one %s, which receives the name.
void moh_log(const char* pattern, const str& name)
{
    if (log_enabled(5, 5))
        log_message(5, 5, str::format(pattern, name), str::null);
}

// A name that stays inside the music-on-hold directory: no directory part,
// no "..", no leading dot, no control characters.
bool moh_file_name_usable(const str& name)
{
    // The backslash is refused as well, since it separates directories on Windows.
    if (!is_safe_file_name(name) || name.contains('/') || name.contains('\\'))
        return false;
    // Without the cast, bytes from 0x80 up could be negative and count as control characters. With
    // it, 0xC3 of a UTF-8 name is 195 and passes.
    for (int i = 0; i < name.length(); i++)
        if ((unsigned char)name.at(i) < 0x20 || name.at(i) == 0x7f)
            return false;
    return true;
}

// The row the form names; a new row for none (or one that is gone).
int moh_row_of(const str& moh)
{
    int row = moh.to_int();
    // A new row exists as soon as this returns, so callers have to check the required fields
    // beforehand.
    return row > 0 && mohs.has_row(row) ? row : mohs.new_row(false);
}

}   // namespace

void save_moh_entry(http_session& session, const std::map<str, str>& fields)
{
    (void)session;
    str name = form_field(fields, "name");
    str type = form_field(fields, "type");
    // Tested before moh_row_of so that an incomplete form does not leave an empty new row behind.
    if (name.empty() || type.empty())
        return;
    int row = moh_row_of(form_field(fields, "moh"));
    if (row <= 0)
        return;
    mohs.set(row, column::name, name, false, false);
    mohs.set(row, column::type, type, false, false);
    str file = form_field(fields, "file");
    str upload = form_field(fields, "upload");
    // A refused name stops only the file change. The stored name is put back into the variable
    // because the string built at the end uses it; name, type and domain are saved all the same.
    if (!moh_file_name_usable(file)) {
        moh_log("MoH: %s is not a valid file name", file);
        file = mohs.get(row, column::file);
    } else if (!upload.empty() && !file.empty()) {
        str path = str(moh_directory) + file;
        // The header is checked before writing, so an upload that is not a WAV file cannot replace
        // an existing file of that name.
        if (check_wav_header(upload)) {
            write_file(upload, path);
            mohs.set(row, column::file, file, false, false);
            moh_log("MoH: %s is has been created on the PBX", path);
        } else {
            moh_log("MoH: %s is not a wav file", file);
        }
    } else {
        // Without an upload the name is only recorded; the log line asks the administrator to put
        // the file in place.
        mohs.set(row, column::file, file, false, false);
        moh_log("MoH: Please verify you have %s under audio_moh folder", file);
    }
    mohs.set(row, column::domain, form_field(fields, "domain"), false, false);
    // Derived from type and file, so it is set after the branches above have settled the file
    // name.
    mohs.set(row, column::string, make_moh_string(type, file), true, true);
}

void load_moh_form(http_session& session, int entry)
{
    // An id of zero or below, or one whose row is gone, counts as not found. The five values are
    // written in either case, so none stays from an entry shown before.
    bool found = entry > 0 && mohs.has_row(entry);
    session.variables["moh_id"] = found ? str(entry, 0) : str();
    session.variables["moh_name"] = found ? mohs.get(entry, column::name) : str();
    session.variables["moh_type"] = found ? mohs.get(entry, column::type) : str();
    session.variables["moh_file"] = found ? mohs.get(entry, column::file) : str();
    session.variables["moh_domain"] = found ? mohs.get(entry, column::domain) : str();
}

bool save_moh_action(http_request& request, const str&, const std::map<str, str>& fields, const str&)
{
    save_moh_entry(*request.session, fields);
    // The form is emptied even when the entry was not saved for want of a name or type.
    load_moh_form(*request.session, 0);
    return false;
}

bool delete_moh_action(http_request& request, const str&, const std::map<str, str>& fields, const str&)
{
    int row = form_field(fields, "moh").to_int();
    // A repeated delete of the same entry finds no row and does nothing.
    if (row > 0 && mohs.has_row(row))
        mohs.delete_row(row);
    load_moh_form(*request.session, 0);
    return false;
}

bool new_moh_action(http_request& request, const str&, const std::map<str, str>&, const str&)
{
    load_moh_form(*request.session, 0);
    return false;
}

bool edit_moh_action(http_request& request, const str& action, const std::map<str, str>& fields, const str&)
{
    // The id is the value of the field named like the action: "editmoh=7" loads row 7, whereas
    // deleting takes the id from the field "moh".
    load_moh_form(*request.session, form_field(fields, action).to_int());
    return false;
}
