// provisioning/pnp_file_generation.cpp -- generating a phone's file (see the
// header).
#include "provisioning/pnp_file_generation.h"

#include <algorithm>

#include "accounts/account_fields.h"
#include "accounts/domains.h"
#include "builtin/web_pages.h"
#include "provisioning/provisioning_definitions.h"
#include "provisioning/template_processor.h"
#include "runtime/files.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/path_confinement.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

namespace {

// Expands an entry's template into the text for a phone and keeps a trace of it. generate_pnp_file
// looks up the entry, expands it and collects the secrets used on the way; the setting then
// chooses between copies on disk and a masked excerpt in the log. A copy passes a check of its
// names and then checks of the directories that really exist. A copy that is not kept does not
// change the text returned.
const char* const generated_directory = "generated";

str variable_or_empty(const std::map<str, str>& variables, const char* name)
{
    auto it = variables.find(name);
    return it == variables.end() ? str() : it->second;
}

// The path of the account's copy; empty when a part of it could leave
// generated/ (the file name comes from the request).
str copy_path(int account, const str& file_name)
{
    str domain = get_domain_name(get_account_domain(account)), name = get_account_name(account);
    if (!is_safe_file_name(domain) || !is_safe_file_name(name) || !is_safe_file_name(file_name))
        return str();
    // The domain and the account each make one directory level, so a separator in either is
    // refused. The file name is not put to this test.
    if (domain.contains('/') || domain.contains('\\') || name.contains('/') || name.contains('\\'))
        return str();
    str path = str::format("%s/%s/%s/%s", generated_directory, domain, name, file_name.trim(str::lws));
    return has_dot_dot_component(path) ? str() : path;
}

// Whether each directory of the path that exists already, links followed,
// lies inside generated/, so that creating the missing ones cannot leave it.
bool existing_directories_inside(const str& path)
{
    // Visits the path at each slash: for "generated/a/b/f.cfg" these are "generated",
    // "generated/a" and "generated/a/b". The file itself is left to write_copy.
    for (int slash = path.find("/"); slash >= 0;) {
        str directory = path.left(slash);
        // The added "/x" stands for a file, so that the directory itself is the one resolved.
        if (directory != generated_directory && file_exists(directory) &&
            !directory_lies_inside(resolved_directory_of(directory + "/x"), generated_directory))
            return false;
        int next = path.substr(slash + 1).find("/");
        // next counts from the character after the slash, so it is turned back into an offset in
        // path: in "generated/a/b/f.cfg" slash 9 and next 1 give 11.
        slash = next < 0 ? -1 : slash + 1 + next;
    }
    return true;
}

// Writes the copy unless the directory that takes it, links followed, lies
// outside generated/.
void write_copy(const str& text, const str& path)
{
    // The order matters: the existing directories are checked before any is created, since
    // creation would follow a link out of generated/. The last test needs the finished directory
    // to resolve.
    if (!existing_directories_inside(path) || !make_directories(path) ||
        !directory_lies_inside(resolved_directory_of(path), generated_directory))
        return;
    // A file already there may be a link leading elsewhere, and writing would follow it. A new
    // file has nothing to resolve.
    if (file_exists(path) && !file_lies_inside(path, generated_directory))
        return;
    write_file(text, path, flush_soon);
}

void store_copies(const str& text, const std::vector<int>& accounts, const str& entry, const str& file_name)
{
    // A text of exactly generated_copy_limit is still kept. A larger one loses only its copies;
    // the phone gets it all the same.
    if (text.length() > generated_copy_limit) {
        log_at(10, 5, "Did not write file %s because size %d is too big:", entry, text.length());
        return;
    }
    for (int account : accounts) {
        str path = copy_path(account, file_name);
        if (path.empty())
            log_at(10, 5, "PnP: No copy of %s kept: the name leaves %s/", file_name, generated_directory);
        else
            write_copy(text, path);
    }
}

void log_excerpt(const str& text, const std::vector<str>& secrets)
{
    if (!log_enabled(10, 8))
        return;
    // Masked before it is cut, so a secret that crosses the cut does not leave its first part in
    // the log.
    str masked = mask_secrets(text, secrets);
    if (text.length() < generated_log_excerpt)
        log_message(10, 8, "Generated PnP file:", masked);
    else
        log_message(10, 8, "Generated PnP file (first 2K):", masked.left(generated_log_excerpt));
}

}  // namespace

str mask_secrets(const str& text, std::vector<str> secrets)
{
    // With the secrets "12" and "1234", the text "1234" becomes "********"; the shorter one first
    // would leave "********34".
    std::sort(secrets.begin(), secrets.end(), [](const str& a, const str& b) { return a.length() > b.length(); });
    str out = text;
    for (const str& secret : secrets) {
        // An empty secret would never shorten rest, so the loop below could not end by using it
        // up.
        if (secret.empty())
            continue;
        str masked, rest = out;
        // The search goes on behind each match, so the asterisks just put in are not searched
        // again for the same secret.
        for (int at = rest.find(secret); at >= 0; at = rest.find(secret)) {
            masked.append(rest.left(at));
            masked.append("********");
            rest = rest.substr(at + secret.length());
        }
        masked.append(rest);
        out = masked;
    }
    return out;
}

str generate_pnp_file(const std::vector<int>& accounts, const str& entry, const std::map<str, str>& variables)
{
    expect_ctrl_run_mutex();
    definitions_snapshot set = current_definitions();
    auto found = set->pnp_entries.find(entry);
    if (found == set->pnp_entries.end())
        return str();
    str encoding = found->second.encoding;
    str text_template = web_pages::get_text(entry);
    std::vector<str> secrets;
    str text = expand_pnp_template(text_template, entry, encoding, accounts, variables, 1, &secrets);
    if (get_setting(setting_tftp_log) == "true") {
        str file_name = variable_or_empty(variables, "filename");
        // Without a "filename" variable the copy takes the entry's name. With no accounts nothing
        // is kept.
        store_copies(text, accounts, entry, file_name.empty() ? entry : file_name);
    } else {
        log_excerpt(text, secrets);
    }
    return text;
}
