// rooms/mailbox_messages.h -- the stored recordings of the system: rows of
// `messages` with one audio file each (voicemail, a deposit being recorded,
// an owner's message to send on, call recordings, page messages), their file
// names and the small operations several subsystems share on them.
// Owns:    the `messages` rows and their files in recordings/.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the application threads (call events, web requests, the email
//          thread).
#pragma once

#include "accounts/mailbox_message_hooks.h"
#include "runtime/str.h"

// A new row for a recording of the call in the account's mailbox, of the
// type ("com", "msg", "rec", "page"): `user`, the call's `from` and `to`,
// `start` now, `filename` "recordings/msg<id>.wav", `new` "true", written
// once. Its id; 0 when the table has no id left. The caller starts the
// recording.
int create_message(int call_object, int account_id, const str& type);
// Removes the row; its audio file and its comment file each go (through the
// core, in order with pending recordings) when no other row names them.
void delete_message(int message_id);
// The id of a row whose `filename` is the file; 0 after deleting the file
// (through the core with through_core, else at once).
int check_message_references(const str& file, bool through_core);
// Fills the counts of the account's messages and returns the list text:
// "<row>:<ordinal>" items, the new ones first, then the saved ones. Rows of
// type "rec" and "msg" are skipped; a row whose file is missing or empty and
// that is more than 60 seconds old is removed (row only) with a log line.
str count_user_messages(int account_id, user_message_counts& out_counts);
// The rows of the call's deposit: `callid` and `filename` both match (the
// copies made for `mailbox_access` share both) and the row belongs to the
// acting account or to an extension its `mailbox_access` names; an empty
// Call-ID selects none. Marked heard / deleted, each owner's
// message-waiting state updated.
void mark_messages_read(const str& call_id, const str& file, int acting_account);
void delete_messages_of_call(const str& call_id, const str& file, int acting_account);
// Deletes the account's rows of type "msg" (messages recorded to send on).
void delete_unsent_messages(int account_id);
// "recordings/comment<id>.wav": the spoken comment of a message.
str comment_file(int message_id);
// "recordings/ringback<account>.wav": the ringback recording of an account.
str ringback_recording_file(int account_id);

// The entries of accounts/mailbox_message_hooks.h.
mailbox_message_hooks mailbox_message_entries();
