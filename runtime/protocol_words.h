// runtime/protocol_words.h -- the global protocol words: SIP header names and
// parameters, reason phrases, MIME types, prompt file names and the other
// words the system compares and emits again and again.
// Owns:    the constants of runtime/protocol_words.def, each a str with its own
//          block, built before ordinary static objects and destroyed after them.
// Lock:    none: nothing writes them after start-up; copies join their rings
//          under the allocator lock.
// Runs on: any thread.
#pragma once

#include "runtime/str.h"

#define PBX_WORD(name, text) extern const str name;
#define PBX_BYTES(name, bytes, length) extern const str name;
#include "runtime/protocol_words.def"
#undef PBX_WORD
#undef PBX_BYTES
