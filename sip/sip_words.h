// sip/sip_words.h -- the method constants (m_invite "INVITE", ...) and the SIP
// header names not shared with other subsystems.
// Owns:    the constants of sip/sip_words.def, built right after the protocol
//          words and before ordinary static objects; released at exit.
// Lock:    none: nothing writes them.
// Runs on: any thread.
#pragma once

#include "runtime/protocol_words.h"
#include "runtime/str.h"

#define SIP_WORD(name, text) extern const str name;
#include "sip/sip_words.def"
#undef SIP_WORD
