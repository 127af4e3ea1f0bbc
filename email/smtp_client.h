// email/smtp_client.h -- the email client thread: takes one spool file after
// the other, chooses the server and credentials (the message's domain, or the
// global settings), delivers it over SMTP (TLS from the first byte or
// STARTTLS through email/smtp_tls.h; credentials only inside TLS) and
// deletes the file, or renames it for a retry about 5 seconds later. Mailed voicemail has its audio attached at
// send time and is deleted once the mail was delivered.
// Owns:    the counters below (written by the thread only).
// Lock:    takes email_spool_mutex to choose, read, rename and delete files
//          and ctrl_run_mutex for short table reads, never both at once; the
//          dialogue runs without either.
// Runs on: the email client thread.
#pragma once

#include <atomic>

#include "net/ip_adr.h"
#include "runtime/str.h"

// Messages delivered since start.
extern std::atomic<int> email_sent_count;
// Attempts that ended without delivery (retried ones included).
extern std::atomic<int> email_failed_count;
// The last finished attempt failed.
extern std::atomic<bool> email_last_failed;

// The thread body; never returns.
[[noreturn]] void run_email_client();
// The same until *stop is set (it is looked at between messages, in the
// pauses and at least every 200 ms of the idle wait). For tests.
void run_email_client_until(const std::atomic<bool>* stop);
// The address and port of a server text ("host", "host:port", "[v6]:port";
// without a port 25, or 465 with TLS from the first byte). False (logged)
// when the name does not resolve.
bool server_destination(const str& server, bool tls_first, ip_adr& out);
// Deletes a voicemail message whose email was delivered: its `messages` row
// and, when no other row names it, its audio file. Takes ctrl_run_mutex.
void delete_mailed_voicemail(int message_id);
