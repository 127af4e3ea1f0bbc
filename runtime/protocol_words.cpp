// runtime/protocol_words.cpp -- builds the constants of runtime/protocol_words.def.
// They come right after str's own constants (priority 101), so the static
// initialisers of every other unit may read them.
#include "runtime/protocol_words.h"

#define PROTOCOL_WORD_CONSTANT __attribute__((init_priority(102)))
#define PBX_WORD(name, text) PROTOCOL_WORD_CONSTANT const str name(text);
#define PBX_BYTES(name, bytes, length) PROTOCOL_WORD_CONSTANT const str name(bytes, length);
#include "runtime/protocol_words.def"
#undef PBX_WORD
#undef PBX_BYTES
