// accounts/languages.h -- the audio, tone and web language of an account, a
// domain and the system.
// Owns:    nothing; reads `extensions` and `domains` cells and the settings
//          language_audio, language_tones and language_web.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads.
//
// An empty cell or setting passes the choice to the next level; "en" is the
// last. An extension has an audio and a web language of its own, no tone
// language. The account variants do not check the type: callers pass
// extension accounts.
#pragma once

#include "runtime/str.h"

// The extension's own, else its domain's (the domain the caller passes).
str get_account_audio_language(int account_id, int domain_id);
str get_domain_audio_language(int domain_id);
// The audio language of the account's domain; the extension's own is not asked.
str get_domain_audio_language_of_account(int account_id);
str get_domain_tone_language(int domain_id);
// The extension's own, else that of the account's domain.
str get_account_web_language(int account_id);
str get_domain_web_language(int domain_id);
str get_system_web_language();
