// starcodes/starcode_call_handling.h -- the star codes that act on calls,
// recordings and other accounts (recordings with the mailbox PIN first, hot
// desking, wake-up time, park and retrieve, clean-up), and the key dialogues
// that finish them. The matcher (starcode_matcher.cpp) calls the code
// functions once the text begins with the code; the script's key handler
// offers each key to starcode_dialogue_key first.
// Owns:    nothing beyond the script's columns (starcode_script.h); `i4`
//          counts the wrong PINs of the call.
// Lock:    ctrl_run_mutex, held for the whole life of a script object.
// Runs on: the application threads (the dispatchers of the call events).
#pragma once

#include <vector>

#include "runtime/str.h"

class starcode;

// The recording code with the argument after it: "pin" (the mailbox PIN is
// asked first), "mailbox_rec", "prerec" with the recording plan in `i1`, or
// "unavail".
str starcode_recording_code(starcode& script, const str& dialled, const str& argument, bool pin_verified);
// Entering "record": the recording of the plan in `i1` starts.
void starcode_recording_start(starcode& script);
// "*" while the recording is announced or running: the plan's column is
// reset, the recording stopped and its file removed.
void starcode_recording_delete(starcode& script);

// Hot desking: "cfr1" (the extension is asked for).
str starcode_hot_desk_code(starcode& script);
// The wake-up code with the argument (another extension, or empty): "wkw" or
// "unavail".
str starcode_wakeup_code(starcode& script, const str& argument);
// Park with the argument (an orbit, or empty) and retrieve.
str starcode_park_code(starcode& script, const str& argument);
str starcode_retrieve_code(starcode& script);
// Clean-up of the named extension (or the caller's own): "cleanup" with the
// account id in `i1`, or "not_allowed".
str starcode_cleanup_code(starcode& script, const str& argument);

// The wake-up entry: whether the digits form a time (terminated: "#" ended
// them), and the time stored in the extension's `wakeup` (empty cancels).
bool is_wakeup_time_complete(const str& digits, bool terminated);
str set_wakeup_time(int account_id, const str& digits);

// The extension named by the hot-desk extension's `cfr` gets the message
// summary of its own mailbox (restore) or of the extension's (forward).
void restore_hot_desk_mwi(int account_id);
void forward_hot_desk_mwi(int account_id);

// A key of the states above; false when the state is not one of them (the
// script's own key handling goes on).
bool starcode_dialogue_key(starcode& script, const str& key);

// The blank- or tab-separated words of a text.
std::vector<str> starcode_words(const str& text);

// A wrong PIN: the state's prompt (the word given) and the question again;
// the third of the call plays that prompt, logs and ends the call.
void starcode_wrong_pin(starcode& script, const char* word);
// The keys of one dialogue each; false when the state is not theirs.
bool starcode_hot_desk_key(starcode& script, const str& key);
bool starcode_wakeup_key(starcode& script, const str& key);

// The caller's calls (and this one) into the named or the first open
// conference room: "trans", or "unavail".
str starcode_conference_code(starcode& script, const str& argument);
// The held call's other party to the number: "trans", "unavail", or empty
// when the held call has no other party (the next code is tried).
str starcode_transfer_code(starcode& script, const str& argument);
// The held call's other party to the own cell phone: "trans" or "unavail".
str starcode_held_call_to_cell_code(starcode& script);
// Listen, teach or barge into the named extension's call: "tap", or empty
// (logged) when the account, the permission or the call is missing.
str starcode_intercept_code(starcode& script, const str& argument, const char* column_name, const char* mode,
                            const char* not_found, const char* denied, const char* no_call);
// The group redirection code: "cfaa", or empty after entering "not_allowed"
// or "not_exist" (the next code is tried).
str starcode_group_redirection_code(starcode& script, const str& argument);
// The redirection of one group account (1 when the acting account may) and
// of every group of a table in the domain (how many it could change).
int set_group_redirection(int domain_id, int acting_account, int target_account, const str& table_name,
                          const str& flag_column, const str& night_column, const str& destination);
int set_domain_group_redirections(int acting_account, int domain_id, const str& table_name,
                                  const str& flag_column, const str& night_column, const str& destination);
// "#" in "cfaa1" and "*" in "cfaa" or "cfaa1" before any digit.
bool starcode_group_redirection_key(starcode& script, const str& key);
