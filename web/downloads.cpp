// web/downloads.cpp -- the downloads of a logged-in session (see the header).
#include "web/downloads.h"

#include "accounts/account_fields.h"
#include "codecs/wav_linear.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/attendant_recordings.h"
#include "rooms/greeting_files.h"
#include "rooms/mailbox_messages.h"
#include "runtime/files.h"
#include "runtime/log.h"
#include "trunkcalls/quality_graph.h"
#include "web/http_request.h"
#include "web/http_sessions.h"
#include "web/web_hooks.h"

namespace {

// An absent parameter and one given without a value both come back empty, so the callers cannot
// tell them apart: "linear=" counts as not asked for.
str download_query_value(const std::map<str, str>& query, const char* name)
{
    auto it = query.find(name);
    return it == query.end() ? str() : it->second;
}

void send_download(http_request& request, const str& content, const char* content_type)
{
    request.send_ok(content, content_type, str(), true);
}

// A message of `messages` for the account that owns it; a new one is marked
// heard, which also updates the owner's message waiting.
bool serve_message(http_request& request, const std::map<str, str>& query)
{
    int row = download_query_value(query, "msg").to_int();
    // The row number comes straight from the query, so it is checked against the table before any
    // column is read.
    if (row <= 0 || !messages.has_row(row))
        return false;
    int owner = messages.get(row, column::user).to_int();
    str file = messages.get(row, column::filename);
    // Owner 0 is refused on its own, because a message without an owner would otherwise match a
    // session whose id reads as 0.
    if (owner == 0 || owner != request.session->number("id") || file.empty())
        return false;
    str content = read_file(file, true);
    if (content.empty())
        return false;
    // "linear": decoded for a browser's player, which plays only linear WAV
    // (callers' messages are recorded in GSM).
    if (!download_query_value(query, "linear").empty()) {
        str linear;
        if (!wav_to_linear(content, linear))
            return false;
        content = linear;
    }
    // Every refusal comes before this point, so a false return means nothing was sent and the
    // caller can still answer the request itself.
    send_download(request, content, "audio/wav");
    // Marking comes last: a message whose file could not be read or decoded stays new.
    if (messages.get(row, column::new_) == "true")
        mark_messages_read(messages.get(row, column::callid), file, owner);
    return true;
}

// The session's own account only: an extension's greetings, an auto
// attendant's recordings.
bool serve_playback(http_request& request, const std::map<str, str>& query)
{
    int account = request.session->number("id");
    str name = download_query_value(query, "file");
    // The name goes on to the file readers, so only the fixed forms of is_playback_name pass; none
    // of them can hold a slash or a dot.
    if (account == 0 || !is_playback_name(name))
        return false;
    str content;
    // An account of neither kind leaves the content empty and is refused below.
    if (is_extension_account(account))
        content = read_mailbox_greeting(account, name);
    else if (users.get(account, column::type) == "attendants")
        content = read_attendant_recording(account, name);
    if (content.empty())
        return false;
    send_download(request, content, "audio/wav");
    return true;
}

bool serve_graph(http_request& request, const str& page)
{
    if (!is_system_admin_request(request))
        return false;
    str image;
    if (page == "mos.bmp")
        write_calls_bitmap(image, true);
    else
        web_draw_status_graph(image, page);
    if (image.empty())
        return false;
    send_download(request, image, "image/bmp");
    return true;
}

}  // namespace

bool is_playback_name(const str& name)
{
    if (name == "name" || name == "ringback" || name == "wavfile")
        return true;
    // The length test comes first so that index 2 exists; "wf5" passes, "wf0" and "wf12" do not.
    if (name.length() == 3 && name.left(2) == "wf")
        return name.at(2) >= '1' && name.at(2) <= '5';
    // "personal" is 8 characters long, so the bare word is refused and the loop below has at least
    // one character to test: for "personal12" those at 8 and 9.
    if (name.length() <= 8 || name.left(8) != "personal")
        return false;
    for (int i = 8; i < name.length(); i++)
        if (name.at(i) < '0' || name.at(i) > '9')
            return false;
    return true;
}

bool serve_download(http_request& request, const str& page, const std::map<str, str>& query)
{
    // Levels count downwards in rights, so level_none and anything above it is refused. The null
    // test here is what lets the functions above use request.session unchecked.
    if (request.session == nullptr || request.session->level >= level_none)
        return false;
    if (page == "message.wav")
        return serve_message(request, query);
    if (page == "playback.wav")
        return serve_playback(request, query);
    if (page == "performance.bmp" || page == "calls.bmp" || page == "registrations.bmp" || page == "mos.bmp")
        return serve_graph(request, page);
    return false;
}
