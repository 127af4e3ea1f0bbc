// calls/audio_files.cpp -- expanding prompt names (see the header).
#include "calls/audio_files.h"

#include "calls/calls.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

static const str audio_prefix = "audio_";
static const str moh_prefix = "audio_moh";

// The call object of the leg named call_id; 0 when there is none.
static int call_of_leg(const str& call_id)
{
    int leg = legs.find_row(column::id, call_id);
    return leg == 0 ? 0 : legs.get(leg, column::ref).to_int();
}

static str tone_language(int call)
{
    str language;
    if (call != 0)
        language = domains.get(cobjs.get(call, column::domain).to_int(), column::lang_tones);
    if (language.empty())
        language = get_setting(setting_language_tones);
    if (language.empty())
        language = "en";
    return language;
}

str resolve_audio_file(const str& call_id, const str& files)
{
    str out;
    str audio_language;
    // A word is a blank-separated field cut at a CR or LF (str::field): what
    // follows a line end up to the next blank is no file name.
    for (int i = 0;; i++) {
        str word = files.field(i, ' ');
        if (word.empty())
            break;
        if (word.length() > 1 && word.data()[0] == '$') {
            char kind = word.data()[1];
            str rest = word.substr(2);
            if (kind == 'a') {
                if (audio_language.empty())
                    audio_language = call_language(call_of_leg(call_id));
                word = audio_prefix + audio_language + rest;
            } else if (kind == 't') {
                word = audio_prefix + tone_language(call_of_leg(call_id)) + rest;
            } else if (kind == 'm') {
                word = moh_prefix + rest;
            }
        }
        if (!out.empty())
            out.append(' ');
        out.append(word);
    }
    return out;
}

str resolve_played_files(const str& call_id, const str& files)
{
    str expanded = resolve_audio_file(call_id, files);
    if (!expanded.empty() && log_enabled(2, 8))
        log_message(2, 8, str::format("Play %s", format_arg(expanded)), str::null);
    return expanded;
}
