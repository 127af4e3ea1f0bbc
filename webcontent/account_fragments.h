// webcontent/account_fragments.h -- the page variables that show one
// account's registrations and recordings: `registrations` (the table of the
// account's registrations with their labels translated), `wavlink` and
// `wavfile` (the play and delete links, or the file name, of an extension's
// greeting or an auto attendant's recording). The account is the session
// variable "id".
// Owns:    nothing: writes the request's page buffer.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

class http_request;

// Each writes its fragment (nothing for an account without one) and gives 0.
// group is the page's dictionary group, which is also its file name.
int expand_registration_table(http_request& request, const str& command, const str& group);
int expand_wav_link(http_request& request, const str& command);
int expand_wav_file(http_request& request, const str& command);
