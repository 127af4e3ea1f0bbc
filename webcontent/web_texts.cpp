// webcontent/web_texts.cpp -- texts in the session's language (see the header).
#include "webcontent/web_texts.h"

#include "builtin/dictionary.h"
#include "web/http_request.h"

static str session_language(http_request& request)
{
    if (!request.session)
        return str();
    auto it = request.session->variables.find("langsel");
    return it == request.session->variables.end() ? str() : it->second;
}

str dict_translate_for_session(http_request& request, const str& group, const str& item)
{
    return dict_translate(group, item, session_language(request));
}

bool session_language_is(http_request& request, const str& code)
{
    str language = session_language(request);
    return language.empty() ? code == "en" : language == code;
}
