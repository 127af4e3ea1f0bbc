// webadmin/file_actions.h -- the system administrator's actions that write
// files and stored pages: uploading a file into the working directory
// (`upload`), the provisioning and ringtone definitions (`loadcore`), the
// provisioning parameters (`savepnp`), edited pages and templates
// (`templates`) and edited translations (`translation`).
// Owns:    nothing; writes files below the working directory, `pnp_parms`
//          and `webpages` rows.
// Lock:    ctrl_run_mutex, held by the caller (the form dispatch).
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;

// Whether an uploaded file may be written at path: a safe relative name
// whose nearest existing directory, symbolic links resolved, lies inside the
// working directory (missing directories are then made inside it).
bool upload_path_allowed(const str& path);

// The handlers of the form dispatch; each returns false: the page is served
// afterwards. `templates` and `translation` do nothing below level 0.
bool upload_action(http_request& request, const str& action, const std::map<str, str>& fields,
                   const str& current_domain);
bool load_core_action(http_request& request, const str& action, const std::map<str, str>& fields,
                      const str& current_domain);
bool save_pnp_action(http_request& request, const str& action, const std::map<str, str>& fields,
                     const str& current_domain);
bool templates_action(http_request& request, const str& action, const std::map<str, str>& fields,
                      const str& current_domain);
bool translation_action(http_request& request, const str& action, const std::map<str, str>& fields,
                        const str& current_domain);
