// email/mail_attachments.h -- the audio of mailed voicemail, attached when
// the message is sent: the spool file holds a multipart/mixed body whose
// audio/wav part names a `messages` row; the part goes out with the row's
// audio file in base64 lines of 72 characters.
// Owns:    nothing.
// Lock:    takes ctrl_run_mutex for each row read; the caller holds neither it
//          nor email_spool_mutex.
// Runs on: the email client thread.
#pragma once

#include "email/spool.h"

// Rebuilds the body of a multipart/mixed message; other messages stay as
// they are. out_voicemail_id gets the row of a part whose type is "email"
// (0 when none).
void attach_mailed_audio(email_message& message, int& out_voicemail_id);

// Caller holds email_spool_mutex. True when a message file of the spool
// still has an audio part naming the row.
bool spool_names_voicemail(int message_id);
