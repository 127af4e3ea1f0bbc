// standins/unbuilt_web_files.h -- stand-in for the parts of the web server
// that serve files not built yet: the answer to a request for such a file.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

// What answers a request for a file of a part of the web server not built
// yet (the certificate, backup and domain export downloads): the error
// page's status line and message.
struct unbuilt_web_answer {
    str status_text;
    str message;
};
unbuilt_web_answer answer_unbuilt_web_file(const str& file);
