// standins/corebus_dialogs.h -- stand-in for StartDialog and the dialog
// control commands of the core's end of the bus until they land in corebus/:
// each handler only logs that it was called.
// Owns:    nothing.
// Lock:    srv_run_mutex, held by the caller (the command dispatcher).
// Runs on: the SIP worker.
#pragma once

#include "runtime/str.h"

// Each gets the raw inner text of its command element.
void soap_start_dialog(const str& content);
void soap_set_dialog_timeout(const str& content);
void soap_clear_dialog_timeout(const str& content);
void soap_set_codecs(const str& content);
void soap_send_refer(const str& content);
void soap_send_reinvite(const str& content);
void soap_set_dialog_cid(const str& content);
void soap_set_listener(const str& content);
void soap_set_dialog_credentials(const str& content);
void soap_fax_detection(const str& content);
