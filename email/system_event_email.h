// email/system_event_email.h -- plain mail from the global sender to a list
// of addresses: a text, a text with one attached text, and the system event
// notices for the administrators (email_list_performance), each kind behind
// its switch setting. No template, no domain sender: domain 0 in the spool.
// Owns:    nothing.
// Lock:    ctrl_run_mutex held by the caller (or the main thread before the
//          threads start); email_spool_mutex inside queue_email.
// Runs on: the caller's thread; nothing waits for delivery.
#pragma once

#include "runtime/str.h"

// One message per address of the ";" list (empty pieces ignored). The
// subject gets "<sys_name>: " in front when sys_name is set. A piece that is
// no address, or that queue_email refuses, is skipped (queue_email logs its
// refusal); the others still get their message.
void send_text_email(const str& recipients, const str& subject, const str& body, const str& content_type,
                     const str& transfer_encoding);
// A multipart/mixed message of two base64 parts.
void send_multipart_email(const str& recipients, const str& subject, const str& first, const str& first_type,
                          const str& second, const str& second_type);
// Without an attachment: the text wrapped at 72 columns as text/plain; with
// one: two text/plain parts, the text not wrapped.
void send_text_with_attachment(const str& recipients, const str& subject, const str& text, const str& attachment);
// The notice to email_list_performance, unless the switch setting is exactly
// "false".
void send_system_event_email(int switch_setting, const str& subject, const str& text, const str& attachment);
