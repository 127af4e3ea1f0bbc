// webcontent/web_texts.cpp -- texts in the session's language (see the header).
#include "webcontent/web_texts.h"

#include "builtin/dictionary.h"
#include "web/http_request.h"

static const str web_texts_langsel = "langsel";

// The session's language in place (its handle not copied); empty when none.
static const str& session_language(http_request& request)
{
    static const str none;
    if (!request.session)
        return none;
    auto it = request.session->variables.find(web_texts_langsel);
    return it == request.session->variables.end() ? none : it->second;
}

str dict_translate_for_session(http_request& request, const str& group, const str& item)
{
    return dict_translate(group, item, session_language(request));
}

void dict_append_for_session(http_request& request, str& out, const str& group, const str& item)
{
    dict_append_translation(out, group, item, session_language(request));
}

bool session_language_is(http_request& request, const str& code)
{
    const str& language = session_language(request);
    return language.empty() ? code == "en" : language == code;
}
