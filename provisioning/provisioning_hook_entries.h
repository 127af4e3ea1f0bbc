// provisioning/provisioning_hook_entries.h -- the entries of the readers'
// hook table (sip/provisioning_hooks.h): the definitions of this folder.
// Owns:    nothing.
// Lock:    as each entry's function says.
// Runs on: the frame's start-up, which wires the table.
#pragma once

#include "sip/provisioning_hooks.h"

provisioning_hooks provisioning_entries();
