// corebus/command_dispatch.h -- the core's command dispatcher: finds the
// commands in a bus text and runs their handlers.
// Owns:    the command table (name and handler, in the order names are tried).
// Lock:    srv_run_mutex, held by the caller; the handlers rely on it.
// Runs on: the SIP worker, from anvil_soap.
#pragma once

#include "runtime/str.h"

// A command handler gets the raw inner text of its command element.
typedef void (*bus_command_handler)(const str& content);

// Runs every command of an envelope, in document order, whatever prefixes the
// elements carry; element names compare case-sensitively. A Header and
// elements that name no command are skipped without a line; a text whose root
// is not an Envelope is logged (category 9, level 5, the text with passwords
// masked as attachment) and runs nothing; an empty text is dropped silently.
// True exactly when a StartDialog ran. Legs that a StartDialog announced
// and left to the SIP worker's job start before the next command runs.
bool dispatch_sns_command(const str& text);

// The handler of a command name, null for an unknown name.
bus_command_handler bus_command_find(const str& local_name);
