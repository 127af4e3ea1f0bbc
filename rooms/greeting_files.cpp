// rooms/greeting_files.cpp -- uploads, deletions, downloads and page links of
// a mailbox's recordings (see the header).
#include "rooms/greeting_files.h"

#include <set>

#include "accounts/account_fields.h"
#include "accounts/extension_fields.h"
#include "accounts/recording_files.h"
#include "codecs/wav_file.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "rooms/mailbox_messages.h"
#include "runtime/files.h"
#include "runtime/lock_check.h"
#include "runtime/text_tools.h"
#include "runtime/web_text.h"

namespace {

// Turns a kind text such as "personal3", "name" or "ringback" into a recording file of an
// extension, then stores, deletes, reads or links that file. The public functions all pass through
// greeting_file, which answers greeting_none for an account that is no extension or an unknown
// kind, before a file is touched. Upload and deletion handle the file first and then the column
// that announces it: a list of numbers, a flag or a file name. The page variables also ask for a
// file that is not empty and, for a personal greeting, a listed number. Upload and deletion expect
// ctrl_run_mutex to be held.
enum greeting_kind { greeting_none, greeting_personal, greeting_name, greeting_ringback };

// Must equal the length of the literal compared in greeting_kind_of, since the number is cut off
// right behind it.
const int greeting_personal_prefix_length = 8;   // "personal"

// What the kind text names; number gets the greeting's number.
greeting_kind greeting_kind_of(const str& kind, str& number)
{
    number = str();
    if (kind == "name")
        return greeting_name;
    if (kind == "ringback")
        return greeting_ringback;
    // The word alone is refused because no number follows it; "personal12" gives the number "12".
    if (kind.length() <= greeting_personal_prefix_length || kind.left(greeting_personal_prefix_length) != "personal")
        return greeting_none;
    str rest = kind.substr(greeting_personal_prefix_length);
    // Digits only: the number becomes part of a file name and an entry in a space-separated list,
    // where a slash or a space would change the meaning.
    for (int i = 0; i < rest.length(); i++)
        if (rest.at(i) < '0' || rest.at(i) > '9')
            return greeting_none;
    number = rest;
    return greeting_personal;
}

// The kind and file of a recording of an extension; greeting_none for an account
// that is no extension or a kind outside the table.
greeting_kind greeting_file(int account_id, const str& kind, str& out_file, str& out_number)
{
    out_file = str();
    if (!is_extension_account(account_id))
        return greeting_none;
    greeting_kind k = greeting_kind_of(kind, out_number);
    if (k == greeting_personal)
        out_file = personal_greeting_file(account_id, out_number);
    else if (k == greeting_name)
        out_file = recorded_name_file(account_id);
    else if (k == greeting_ringback)
        out_file = ringback_recording_file(account_id);
    return k;
}

bool greeting_listed(int account_id, const str& number)
{
    // Numbers are compared as text, so "01" and "1" are different greetings.
    return split_to_set(get_extension_field(account_id, column::personal_greetings), ' ').count(number) > 0;
}

// The file shown on a page: listed (for a personal greeting) and not empty.
str shown_greeting_file(int account_id, const str& kind)
{
    str file, number;
    greeting_kind k = greeting_file(account_id, kind, file, number);
    if (k == greeting_none || (k == greeting_personal && !greeting_listed(account_id, number)))
        return str();
    if (!is_nonempty_file(file))
        return str();
    return file;
}

str greeting_link_word(const str& text)
{
    // URL encoding has to come first. The other way round, the ampersands and semicolons of the
    // entities would themselves be percent-encoded.
    return escape_html_entities(url_encode(text));
}

}  // namespace

void save_mailbox_greeting(int account_id, const str& kind, const str& content)
{
    expect_ctrl_run_mutex();
    str file, number;
    greeting_kind k = greeting_file(account_id, kind, file, number);
    // The content is checked before anything is written, so a rejected upload cannot damage the
    // recording already stored.
    if (k == greeting_none || content.empty() || !check_wav_header(content))
        return;
    // Leaving here on a failed write keeps the columns from announcing a recording that was not
    // stored.
    if (!write_file(content, file))
        return;
    if (k == greeting_personal) {
        str listed = get_extension_field(account_id, column::personal_greetings);
        // Uploading greeting 2 again leaves the list "1 2" alone; uploading 3 makes it "1 2 3".
        if (split_to_set(listed, ' ').count(number) == 0)
            set_extension_field(account_id, column::personal_greetings, listed + " " + number);
    } else if (k == greeting_name) {
        set_extension_field(account_id, column::name_use, "true");
    } else {
        // Unlike the flag and the list above, this cell holds the file name itself.
        users.set(account_id, column::rf, file, true, true);
    }
}

void delete_mailbox_greeting(int account_id, const str& kind)
{
    expect_ctrl_run_mutex();
    str file, number;
    greeting_kind k = greeting_file(account_id, kind, file, number);
    if (k == greeting_none)
        return;
    remove_file(file, false);
    if (k == greeting_personal) {
        // Going through a set drops duplicates and puts the numbers in text order: "2 10 3"
        // without 3 becomes "10 2".
        std::set<str> numbers = split_to_set(get_extension_field(account_id, column::personal_greetings), ' ');
        numbers.erase(number);
        str joined;
        for (const str& n : numbers)
            joined += joined.empty() ? n : str(" ") + n;
        set_extension_field(account_id, column::personal_greetings, joined);
    } else if (k == greeting_name) {
        set_extension_field(account_id, column::name_use, "false");
    } else {
        users.set(account_id, column::rf, str(), true, true);
    }
}

str read_mailbox_greeting(int account_id, const str& kind)
{
    str file, number;
    if (greeting_file(account_id, kind, file, number) == greeting_none)
        return str();
    str content = read_file(file, true);
    return content.empty() ? str() : content;
}

str emit_greeting_wav_file(int account_id, const str& kind, const str&)
{
    // The page name is not needed here; the unnamed parameter gives both page variables the same
    // signature.
    return shown_greeting_file(account_id, kind);
}

str emit_greeting_wav_link(int account_id, const str& kind, const str& page)
{
    if (shown_greeting_file(account_id, kind).empty())
        return str();
    str k = greeting_link_word(kind);
    // The file parameter of both links carries the kind, for example "personal3", not the name of
    // the file on disk.
    return str::format("<a href=\"playback.wav?file=%s\" class=\"cText\" target=\"_blank\"><img "
                       "src=\"img/speaker.gif\"/></a><a href=\"%s?deletewav=true&file=%s\" onclick=\"return "
                       "confirm_delete();\"><img src=\"img/delete.gif\" /></a>",
                       k, greeting_link_word(page), k);
}
