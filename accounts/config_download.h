// accounts/config_download.h -- applying a configuration document as a whole:
// one fetched from a URL through the web client, or the default configuration
// given at start. The commands themselves are db/config_xml.h; what this adds
// is the account indexes that the tables alone do not carry.
// Owns:    nothing; nothing is kept between downloads (no retry, no undo).
// Lock:    ctrl_run_mutex, held by every caller (the web client runs its
//          completions under it).
// Runs on: the HTTP worker (a download's completion), main (the start-up).
#pragma once

#include "runtime/str.h"

// Completion of a download: a status from 200 to 299 applies every `Config`
// element of the body in order and then rebuilds the domains' account
// indexes; any other status (0: no answer, an https server that failed
// verification) is logged and applies nothing.
void load_config_web_callback(const str& ident, const str& host, const str& path, int status,
                              const str& body, const str& content_type);

// A document as if downloaded with status 200 (the settings hook
// apply_configuration_document).
void apply_configuration_document(const str& text);

// Starts the download of a configuration document from url (http or https);
// its completion is load_config_web_callback.
void download_configuration(const str& url);
