// sip/sip_words.cpp -- builds the constants of sip/sip_words.def.
#include "sip/sip_words.h"

#define SIP_WORD(name, text) __attribute__((init_priority(102))) const str name(text);
#include "sip/sip_words.def"
#undef SIP_WORD
