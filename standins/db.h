// standins/db.h -- stand-in for the parts of the configuration database not
// built yet (db/) until it lands: the start-up sanity check and upgrade, the
// registration restore and the configuration download at start. A downloaded
// document that arrived with status 200 goes to the settings hook
// apply_configuration_document; anything else is only logged.
// Owns:    nothing.
// Lock:    as the callers hold it (none at start-up; ctrl_run_mutex later).
// Runs on: main; the download's completion on the HTTP worker.
#pragma once

#include "runtime/str.h"

// Starts a download of a configuration document from url; its completion applies it.
void download_configuration(const str& url);
