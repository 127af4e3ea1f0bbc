// email/mail_attachments.cpp -- voicemail audio attached at send time (see
// the header).
#include "email/mail_attachments.h"

#include <unistd.h>

#include <vector>

#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/encoding.h"
#include "runtime/files.h"
#include "runtime/mime_parts.h"
#include "runtime/multipart.h"
#include "runtime/timeout.h"

// The first item of a header value (before ";"), trimmed.
static str first_item(const str& value)
{
    int semicolon = value.find(";");
    return (semicolon < 0 ? value : value.left(semicolon)).trim(str::lws);
}

// True when a line of the part's head is a Content-Type of audio/wav.
static bool is_audio_head(const str& head)
{
    str rest = head;
    while (!rest.empty()) {
        str line = rest.get_line();
        int colon = line.find(":");
        if (colon > 0 && line.left(colon).trim(str::lws).equals_nocase("Content-Type") &&
            first_item(line.substr(colon + 1)).equals_nocase("audio/wav"))
            return true;
    }
    return false;
}

// The boundary of a multipart/mixed message; empty for any other.
static str mixed_boundary(const email_message& message)
{
    if (!first_item(message.content_type).equals_nocase("multipart/mixed"))
        return str();
    int semicolon = message.content_type.find(";");
    return semicolon < 0 ? str()
                         : message.content_type.substr(semicolon + 1).get_param("boundary", ';').trim(str::lws);
}

// The `messages` row an audio/wav part names (0 for any other part), and the
// length of the part's head.
static int audio_part_row(const str& piece, int& out_head_length)
{
    int end = piece.find("\r\n\r\n");
    out_head_length = piece.left(2) == "\r\n" ? 2 : end < 0 ? -1 : end + 4;
    if (out_head_length <= 0 || !is_audio_head(piece.left(out_head_length)))
        return 0;
    return piece.substr(out_head_length).trim_left(str::lws).field(0, str::lws).to_int();
}

// The audio file of the row the voicemail sender marked when the piece is
// its audio part and the row belongs to the mail's mailbox; empty for any
// other piece, so a part some other text names a row by is sent as written.
static str marked_audio_file(const email_message& message, const str& piece, int& out_head_length)
{
    int id = audio_part_row(piece, out_head_length);
    if (id <= 0 || id != message.voicemail)
        return str();
    ctrl_run_mutex.lock();
    str file;
    if (messages.has_row(id) && messages.get(id, column::user).to_int() == message.mailbox)
        file = messages.get(id, column::filename);
    ctrl_run_mutex.unlock();
    return file;
}

void attach_mailed_audio(email_message& message, int& out_voicemail_id)
{
    out_voicemail_id = 0;
    str boundary = mixed_boundary(message);
    if (boundary.empty())
        return;
    std::vector<str> pieces;
    split_multipart(pieces, message.body, boundary);
    str body;
    for (const str& piece : pieces) {
        if (!body.empty())
            append_mime_boundary(body, boundary);
        int head_length = 0;
        str audio_file = marked_audio_file(message, piece, head_length);
        if (audio_file.empty()) {
            body += piece;
            continue;
        }
        ctrl_run_mutex.lock();
        if (messages.get(message.voicemail, column::type) == "email")
            out_voicemail_id = message.voicemail;
        ctrl_run_mutex.unlock();
        // The recording may still be being written: give it a moment.
        sleep(1);
        body += piece.left(head_length);
        body += base64_encode(read_file(audio_file, true), 18);
        body += "\r\n";
    }
    append_mime_end(body, boundary);
    message.body = body;
}

bool spool_names_voicemail(int message_id)
{
    str listing = list_directory("spool", false);
    while (!listing.empty()) {
        str name = listing.get_line();
        if (name.length() < 4 || name.right(4) != ".msg")
            continue;
        email_message message = read_email_message(read_file(str("spool/") + name, true));
        if (message.voicemail == message_id && !mixed_boundary(message).empty())
            return true;
    }
    return false;
}
