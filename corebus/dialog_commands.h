// corebus/dialog_commands.h -- the bus commands that steer a running call leg
// of the server core: its named timers, caller identity, credentials, codecs,
// a new offer, listening ports, fax detection, and the REFER to a registered
// phone.
// Owns:    nothing: each handler changes the call port it names.
// Lock:    srv_run_mutex, held by the caller (the command dispatcher).
// Runs on: the SIP worker.
//
// Each handler gets the raw inner text of its command element, answers
// nothing on the bus, and does nothing when CallID names no allocated port
// (a number is the slot itself, any other text a SIP Call-ID).
#pragma once

#include "runtime/str.h"

void soap_set_dialog_timeout(const str& content);
void soap_clear_dialog_timeout(const str& content);
void soap_set_dialog_cid(const str& content);
void soap_set_dialog_credentials(const str& content);
void soap_set_codecs(const str& content);
void soap_send_reinvite(const str& content);
void soap_set_listener(const str& content);
void soap_fax_detection(const str& content);
// Out of any dialog: needs no leg, only the registration.
void soap_send_refer(const str& content);
