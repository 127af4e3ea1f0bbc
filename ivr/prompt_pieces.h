// ivr/prompt_pieces.h -- pieces of an auto attendant's welcome and menu
// prompts: the pause before a menu option, the announcement of one option,
// and the welcome recording that applies now by service flags.
// Owns:    nothing; reads `attendants`, `cobjs` `lang` and service-flag states.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads.
#pragma once

#include "runtime/str.h"

// gap 0 "space5", 1 "space10", 2 (also empty) "space20", 3 "space20 space10",
// 4 "space20 space20", 5 "space20 space20 space10", other "space20".
str get_gap_prompt(const str& gap);
// " <gap> $a/<word>.wav <keys spelled>" for an option; the "lang" option as
// " audio_<L>/bi_for_language.wav audio_<L>/bi_press_<key>.wav" in the call's
// other language; empty when the option is not configured.
str get_option_prompt(int call_object, int attendant_row, const str& prompt_column, const str& input_column,
                      const str& gap_column);
// Whether file_column of the attendant applies now, and its file: without a
// condition column when the file is set; with one when it names a service
// flag of the domain whose state is "true".
bool get_welcome_file(int domain_id, int attendant_row, const str& file_column, const str& condition_column,
                      str& out_file);
