// webadmin/file_actions.cpp -- uploads, definitions and edited pages (see the
// header).
#include "webadmin/file_actions.h"

#include "accounts/date_texts.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/files.h"
#include "runtime/log.h"
#include "runtime/path_confinement.h"
#include "settings/process_state.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/provisioning_hooks.h"
#include "web/http_request.h"
#include "web/http_sessions.h"
#include "webadmin/form_dispatch.h"
#include "webcontent/translation_editing.h"

namespace {

// The cast keeps bytes from 0x80 up, as in UTF-8 names, from turning negative where char is signed
// and being taken for control characters. 0x7f is DEL.
bool has_control_character(const str& text)
{
    for (int i = 0; i < text.length(); i++)
        if ((unsigned char)text.at(i) < 0x20 || text.at(i) == 0x7f)
            return true;
    return false;
}

// The longest leading part of path (whole components) that exists; "" when
// not even the first component does.
str existing_part_of(const str& path)
{
    // Cuts one component per round. For "a/b/c.txt" where just "a" exists, the part goes from
    // "a/b/c.txt" to "a/b" to "a". A part without a slash, or with its last slash at position 0,
    // becomes "" and ends the loop.
    str part = path;
    while (!part.empty() && !file_exists(part)) {
        int slash = part.length() - 1;
        while (slash >= 0 && part.at(slash) != '/')
            slash--;
        part = slash > 0 ? part.left(slash) : str();
    }
    return part;
}

void file_action_log(int category, int level, const str& text)
{
    if (log_enabled(category, level))
        log_message(category, level, text, str::null);
}

// A definitions file of the override directory (which the command line
// chooses) named by a setting; false (and nothing written) for a name that
// would leave it.
bool write_definitions(const str& text, int setting)
{
    str name = get_setting(setting);
    str path = http_override_dir + name;
    // The path is put together above but not used until the name has passed these checks; an empty
    // name would leave just the directory.
    if (name.empty() || !is_safe_file_name(name) || has_control_character(name)) {
        file_action_log(5, 1, str::format("Definitions file %s refused: not a file name inside the working directory",
                                          name));
        return false;
    }
    return write_file(text, path);
}

}   // namespace

bool upload_path_allowed(const str& path)
{
    // The tests on the text come first and the file system is asked only for names that pass. The
    // empty test must lead, since the last one reads the character at length - 1.
    if (path.empty() || !is_safe_file_name(path) || has_dot_dot_component(path) || path.contains('\\') ||
        has_control_character(path) || path.at(path.length() - 1) == '/')
        return false;
    str existing = existing_part_of(path);
    // For a path that does not exist yet, "/x" stands in for a file name, so that the deepest
    // existing directory is itself resolved. With only "img" present, "img/new/a.png" is judged by
    // "img/x".
    str directory = existing == path ? resolved_directory_of(path) : resolved_directory_of(existing + "/x");
    // Nothing of the path exists, so the "/x" lookup above says nothing useful; the first
    // component is resolved instead, "new" for "new/a.png".
    if (existing.empty())
        directory = resolved_directory_of(path.field(0, '/'));
    return directory_lies_inside(directory, ".");
}

bool upload_action(http_request&, const str&, const std::map<str, str>& fields, const str&)
{
    str file = form_field(fields, "file");
    // Without content nothing is written, so a form posted with no file chosen cannot empty an
    // existing file.
    if (file.empty())
        return false;
    str name = form_field(fields, "name");
    if (!upload_path_allowed(name)) {
        file_action_log(0, 0, str::format("Upload of %s refused: not a file name inside the working directory",
                                          name));
        return false;
    }
    // Success is logged only when the write worked; after a failed write the page is served as
    // usual, with no line from here.
    if (write_file(file, name))
        file_action_log(0, 0, str::format("Uploaded file %s (%d bytes)", name, file.length()));
    return false;
}

bool load_core_action(http_request&, const str&, const std::map<str, str>& fields, const str&)
{
    str pnp = form_field(fields, "pnp");
    // The reload depends on the write having succeeded, so the definitions in use do not move
    // ahead of the stored file. The ringtones below follow the same rule, and each of the two can
    // be posted without the other.
    if (!pnp.empty() && write_definitions(pnp, setting_pnp_description))
        reload_pnp_entries(pnp);
    str ringtones = form_field(fields, "ringtones");
    if (!ringtones.empty() && write_definitions(ringtones, setting_ring_description))
        reload_ringtones(ringtones);
    return false;
}

bool save_pnp_action(http_request&, const str&, const std::map<str, str>& fields, const str&)
{
    for (const auto& field : fields) {
        // Only parameters that already have a row are stored, and an empty value is stored too.
        // Other fields of the form, such as its button, match no row and are passed over; no row
        // is created.
        int row = pnp_parms.find_row(column::name, field.first);
        if (row > 0)
            pnp_parms.set(row, column::value, field.second, true, true);
    }
    return false;
}

bool templates_action(http_request& request, const str&, const std::map<str, str>& fields, const str&)
{
    // The action table lists this action as ungated, so this test is what limits it to the system
    // administrator. It has to stay ahead of the first table access.
    if (!is_system_admin_request(request))
        return false;
    str page = form_field(fields, "page");
    str domain = form_field(fields, "domain");
    str user = form_field(fields, "user");
    str content = form_field(fields, "content");
    str stamp = format_gmt_date((uint32_t)(walltime_now().ms / 1000));
    // Page, domain and user together identify a stored page, so the same page can have a separate
    // version for each domain or user. The three key columns are set only when the row is new.
    int row = webpages.find_row_3(column::name, page, column::domain, domain, column::user, user);
    if (row <= 0) {
        row = webpages.new_row(false);
        if (row <= 0)
            return false;
        webpages.set(row, column::name, page, false, false);
        webpages.set(row, column::domain, domain, false, false);
        webpages.set(row, column::user, user, false, false);
    }
    webpages.set(row, column::timestamp, stamp, false, false);
    webpages.set(row, column::editor, str(), false, false);
    // No write_row follows here, unlike in the domain actions; this last set passes true, true
    // instead, so it stays behind the other columns.
    webpages.set(row, column::content, content, true, true);
    // When the edited page is one of the two definitions files named in the settings, its new
    // content is also loaded at once.
    if (page == get_setting(setting_pnp_description))
        reload_pnp_entries(content);
    else if (page == get_setting(setting_ring_description))
        reload_ringtones(content);
    return false;
}

bool translation_action(http_request& request, const str&, const std::map<str, str>& fields, const str&)
{
    // As with templates_action, the table does not gate this action, so the level is tested here.
    if (!is_system_admin_request(request))
        return false;
    save_web_page_edit(form_field(fields, "content"), form_field(fields, "page"), form_field(fields, "lang"));
    return false;
}
