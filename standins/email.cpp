// standins/email.cpp -- email, reports and graphs (email/) until it lands (see
// the header).
#include "standins/email.h"

#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/files.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "standins/standin_log.h"

// Turns notices into one-line records in email-standin.txt and finds an account's latest call
// record. The senders build recipient, subject and body, and record_email passes each through this
// escaping before appending the line. A tab or line break inside a value therefore cannot split a
// field or record, and escaping the backslash itself keeps a literal "\t" distinct from a real
// tab.
static str email_record_field(const str& text)
{
    str out;
    for (int i = 0; i < text.length(); i++) {
        int c = text.at(i);
        if (c == '\\')
            out.append("\\\\");
        else if (c == '\t')
            out.append("\\t");
        else if (c == '\r')
            out.append("\\r");
        else if (c == '\n')
            out.append("\\n");
        else
            out.append((char)c);
    }
    return out;
}

static void record_email(int setting, const str& to, const str& subject, const str& body)
{
    append_file(str::format("setting=%d\tto=%s\tsubject=%s\tbody=%s\n", setting, email_record_field(to),
                            email_record_field(subject), email_record_field(body)),
                "email-standin.txt");
}

void send_recording_email(const str& file_name)
{
    standin_called("send_recording_email");
    record_email(0, str("file:") + file_name, "recording", str());
}

int last_cdr_of_user(int account_id)
{
    standin_called("last_cdr_of_user");
    // Account 0 returns before the query, so rows whose u is 0 are never matched.
    if (account_id == 0)
        return 0;
    int last = 0;
    // Taking the maximum makes the result independent of row order: rows 4, 9 and 7 give 9, and no
    // rows leave 0.
    for (int row : cdre.select_rows(column::u, str(account_id, 0), 0x7fffffff, 0, false))
        last = row > last ? row : last;
    return last;
}

void send_voicemail_email(int message_id)
{
    standin_called("send_voicemail_email");
    // Both values are read from the message's row at call time, so call this while the row still
    // exists.
    record_email(0, str::format("message:%d", message_id), "voicemail",
                 str::format("user=%s file=%s", messages.get(message_id, column::user),
                             messages.get(message_id, column::filename)));
}

void start_cell_mwi_call(int account_id)
{
    standin_called("start_cell_mwi_call");
    record_email(0, str::format("cell:%d", account_id), "cell mwi", str());
}
