// web/downloads.h -- the page names of a logged-in session that are files to
// download rather than pages: a mailbox message for its owner (as recorded,
// or with "linear" in the query decoded to 16-bit PCM), the account's own
// greetings and recordings, and the status graphs for the system
// administrator.
// Owns:    nothing; reads `messages` and `users`.
// Lock:    ctrl_run_mutex, held by the caller (the dispatcher).
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;

// Answers the download the page names when it applies to the request's
// session (true). False when it does not (another account's message, a
// name outside the list, a level too low, an empty file): the caller then
// handles the name as an ordinary page.
bool serve_download(http_request& request, const str& page, const std::map<str, str>& query);

// Whether the greeting or recording name may be played back: "personal"
// followed by digits, "name", "ringback", "wavfile", "wf1" to "wf5".
bool is_playback_name(const str& name);
