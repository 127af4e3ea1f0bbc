// webcontent/variable_command.h -- the fields of a page variable's command:
// its name and arguments separated by runs of spaces.
// Owns:    nothing.
// Lock:    none.
// Runs on: any thread.
#pragma once

#include "runtime/str.h"

// Field index of the command (0 is the variable's name); empty when absent.
str command_field(const str& command, int index);
// The command from field index on, inner spaces kept, leading ones dropped.
str command_rest(const str& command, int index);
