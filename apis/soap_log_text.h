// apis/soap_log_text.h -- a SOAP request body fit for the log: the values
// of secret columns in the database requests' Column parameters, and the
// content of every element named Password, and the parameters named after a
// secret column (password, reg_pass, mb_pin ...), replaced by asterisks.
// Owns:    nothing.
// Lock:    none of its own (reads the schema's constant secret list).
// Runs on: any thread, on its own str values.
#pragma once

#include "runtime/str.h"

str soap_text_for_log(const str& body);
// The same for the raw content of one request element.
str soap_request_text_for_log(const str& content);
