// webadmin/moh_actions.h -- the music-on-hold entries of the system
// administrator's page: saving an entry (`savemoh`, with an optional WAV
// upload into "audio_moh/"), deleting one (`deletemoh`), and the entry form,
// whose five fields are session values (`newmoh` clears them, `editmoh`
// loads an entry).
// Owns:    nothing; writes `mohs` rows and files below "audio_moh/".
// Lock:    ctrl_run_mutex, held by the caller (the form dispatch).
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;
struct http_session;

// Saves the entry of the form fields moh, name, type, file, domain and
// upload; nothing unless name and type are both given. A file name that is
// not a plain name inside "audio_moh/" is refused with a log line: no file
// is written and `file` keeps its value.
void save_moh_entry(http_session& session, const std::map<str, str>& fields);
// Entry 0 empties the form's session values moh_id, moh_name, moh_type,
// moh_file and moh_domain; another id copies that `mohs` row into them.
void load_moh_form(http_session& session, int entry);

// The handlers of the form dispatch; each returns false: the page is served
// afterwards.
bool save_moh_action(http_request& request, const str& action, const std::map<str, str>& fields,
                     const str& current_domain);
bool delete_moh_action(http_request& request, const str& action, const std::map<str, str>& fields,
                       const str& current_domain);
bool new_moh_action(http_request& request, const str& action, const std::map<str, str>& fields,
                    const str& current_domain);
bool edit_moh_action(http_request& request, const str& action, const std::map<str, str>& fields,
                     const str& current_domain);
