// web/provisioning_requests.h -- phones fetching and uploading their files
// over HTTP: stored files of tftp/ streamed as they are, uploads written there
// when `tftp_write` allows, and every other name generated from the
// plug-and-play entry that matches it, for the accounts of the device (its
// MAC from the ARP table, else the credentials it presents).
// Owns:    nothing; reads `macs` and `extensions`, writes files under tftp/.
// Lock:    ctrl_run_mutex, held by the caller (the dispatcher); a refused
//          login pauses five seconds with it released.
// Runs on: the web connection threads.
//
// No line of the log carries an uploaded body, a credential or a generated
// file: uploads are logged by name and size.
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;

// A phone's transfer without a session (first directory "tftp", or a
// provisioning User-Agent): PUT stores (200 whether or not it was written),
// other methods get the stored file, else the generated one. Always answers.
void serve_phone_file_transfer(http_request& request, const str& method, const str& file_name,
                               const str& message, std::map<str, str>& query);

// The generated file for the name: 404 without a matching entry, 401 or 400
// when the entry asks for credentials that are missing or wrong, 404 when
// it comes out empty. Always answers.
void serve_provisioning_file(http_request& request, const str& file_name, const str& message,
                             std::map<str, str>& query);
