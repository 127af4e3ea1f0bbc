// webcontent/web_texts.h -- the dictionary as the web pages see it: texts in
// the language of the request's session.
// Owns:    nothing (the dictionary is builtin/dictionary.h).
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

class http_request;

// The text of the item in the session's language (session variable
// "langsel"; "en" without a session or when empty), with the fallbacks.
str dict_translate_for_session(http_request& request, const str& group, const str& item);
// dict_translate_for_session's text appended to out, the text's handle not
// copied (the page expansion's path).
void dict_append_for_session(http_request& request, str& out, const str& group, const str& item);
// The session's language is code ("en" when "langsel" is empty or absent;
// without a session only "en").
bool session_language_is(http_request& request, const str& code);
