// web/config_downloads.h -- the system administrator's downloads of the
// configuration: the whole backup ("pbx.tar"), one domain's archive
// ("domain.tar") and a stored certificate without its key
// ("certificate.cert").
// Owns:    nothing; reads the tables and the working directory.
// Lock:    ctrl_run_mutex, held by the caller (the dispatcher).
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;

// Answers one of the three pages for a level 0 session (true). False when
// the page is none of them, the level is another, the row or domain is
// missing or the content would be empty (a backup over max_tar): the
// caller then handles the name as an ordinary page.
bool serve_config_download(http_request& request, const str& page, const std::map<str, str>& query);
