// webcontent/account_fragments.cpp -- an account's registrations and
// recordings on a page (see the header).
#include "webcontent/account_fragments.h"

#include "accounts/account_fields.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/attendant_recordings.h"
#include "registrar/registration_lookups.h"
#include "rooms/greeting_files.h"
#include "web/http_request.h"
#include "webcontent/variable_command.h"
#include "webcontent/web_texts.h"

namespace {

// The account comes from the session and not from the command. The callers take 0 as no account
// and write nothing.
int session_account(const http_request& request)
{
    return request.session->number("id");
}

// A field the command leaves out gives an empty label, without asking the dictionary.
str translated(http_request& request, const str& group, const str& command, int index)
{
    str label = command_field(command, index);
    return label.empty() ? str() : dict_translate_for_session(request, group, label);
}

}

int expand_registration_table(http_request& request, const str& command, const str& group)
{
    int account = session_account(request);
    if (account == 0)
        return 0;
    // Fields 1 to 6 of the command are the label keys, in the order the table takes them; the
    // group serves both to translate them and as an argument of the table.
    request.page_buffer.append(format_registration_table(
        account, group, translated(request, group, command, 1), translated(request, group, command, 2),
        translated(request, group, command, 3), translated(request, group, command, 4),
        translated(request, group, command, 5), translated(request, group, command, 6)));
    return 0;
}

int expand_wav_link(http_request& request, const str& command)
{
    int account = session_account(request);
    // The row must exist as well, since the account's type is read from it below.
    if (account == 0 || !users.has_row(account))
        return 0;
    str which = command_field(command, 1);
    str page = request.session->variable("filename");
    // The account's type picks the source, and the command's first field goes on to it unchanged.
    // An account that is neither an extension nor an attendant adds nothing to the page.
    if (is_extension_account(account))
        request.page_buffer.append(emit_greeting_wav_link(account, which, page));
    else if (users.get(account, column::type) == "attendants")
        request.page_buffer.append(emit_attendant_wav_link(account, which, page));
    return 0;
}

int expand_wav_file(http_request& request, const str& command)
{
    int account = session_account(request);
    if (account == 0 || !users.has_row(account))
        return 0;
    str which = command_field(command, 1);
    // Same choice as in expand_wav_link, but here only the greeting needs the page's file name;
    // the attendant's file is found from the account and the field alone.
    if (is_extension_account(account))
        request.page_buffer.append(emit_greeting_wav_file(account, which, request.session->variable("filename")));
    else if (users.get(account, column::type) == "attendants")
        request.page_buffer.append(emit_attendant_wav_file(account, which));
    return 0;
}
