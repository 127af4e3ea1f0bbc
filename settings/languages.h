// settings/languages.h -- installed audio languages, the optional prompts each
// language directory holds, and the music-on-hold source text.
// Owns:    available_prompt_files (filled at every load, never emptied).
// Lock:    prompt_files_mutex (inside this unit) guards the set.
// Runs on: the settings load; audio_prompt_exists from any thread.
//
// Prompts and tones live in "audio_<language>" under the working directory;
// music on hold in audio_moh, which is never a language.
#pragma once

#include "runtime/str.h"

// Sets languages_tones (181) and languages_audio (182) from the directories
// found and notes their optional prompts; a list that comes out empty leaves
// the loaded value.
void scan_audio_languages();
void scan_optional_prompts(const str& language);
// Adds "audio_<language>/<name>.wav" to the set when that file has content.
void note_prompt_file(const str& name, const str& language);
// prompt is a bare name (aa_sales) or written "$a/<name>.wav".
bool audio_prompt_exists(const str& prompt, const str& language);
// "wavein" or kind alone when parameter is empty, else "kind:parameter" with
// the parameter trimmed of blanks, tabs, CR and LF.
str make_moh_string(const str& kind, const str& parameter);
