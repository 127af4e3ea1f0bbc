// email/mail_attachments.h -- the audio of mailed voicemail, attached when
// the message is sent: the spool file of a voicemail mail is marked with its
// `messages` row and mailbox (email/spool.h) and holds a multipart/mixed body
// whose audio/wav part names that row; the part goes out with the row's
// audio file in base64 lines of 72 characters, when the row still belongs to
// that mailbox. Any other part goes as it was written.
// Owns:    nothing.
// Lock:    takes ctrl_run_mutex for each row read; the caller holds neither it
//          nor email_spool_mutex.
// Runs on: the email client thread.
#pragma once

#include "email/spool.h"

// Rebuilds the body of a multipart/mixed message; other messages stay as
// they are. out_voicemail_id gets the marked row when its audio went in and
// its type is "email" (0 otherwise).
void attach_mailed_audio(email_message& message, int& out_voicemail_id);

// Caller holds email_spool_mutex. True when a message file of the spool is
// still marked with the row.
bool spool_names_voicemail(int message_id);
