// calls/call_legs_needed.cpp -- the call tables' call_language until they are
// joined with the builders (see the header).
#include "calls/call_legs_needed.h"

#include "db/schema.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

str call_language(int call)
{
    str language;
    if (call != 0) {
        language = cobjs.get(call, "lang");
        if (language.empty())
            language = domains.get(cobjs.get(call, "domain").to_int(), "lang_audio");
    }
    if (language.empty())
        language = get_setting(setting_language_audio);
    if (language.empty())
        language = "en";
    return language;
}
