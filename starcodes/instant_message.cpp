// starcodes/instant_message.cpp -- instant messages to every registration of
// an account (see the header).
#include "starcodes/instant_message.h"

#include <map>
#include <set>

#include "accounts/caller_identity.h"
#include "calls/command_builders.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/registration_lookups.h"
#include "runtime/lock_check.h"
#include "runtime/random.h"

// The random part of a message's Call-ID; "@pbx" follows it.
static const int instant_message_call_id_length = 8;

// Replaces bytes one for one, so the length stays the same: "Hi", CR, LF, "X" becomes "Hi", two
// blanks, "X".
str instant_message_subject(const str& subject)
{
    str out;
    int n = subject.length();
    for (int i = 0; i < n; i++) {
        // Without the unsigned cast, bytes from 0x80 up could be negative, pass the test below
        // 0x20 and turn accented letters into blanks.
        unsigned char c = (unsigned char)subject.at(i);
        out.append(c < 0x20 || c == 0x7f ? ' ' : (char)c);
    }
    return out;
}

int send_account_instant_message(int from_account, int to_account, const str& body, const str& content_type,
                                 const str& subject)
{
    expect_ctrl_run_mutex();
    std::set<int> rows = find_subscriptions(to_account, str());
    // A set, so registrations that share a Call-ID are named once in the command.
    std::set<str> ids;
    for (int row : rows)
        ids.insert(registrations.get(row, column::callid));
    std::map<str, str> headers;
    if (!subject.empty())
        headers[str("Subject")] = instant_message_subject(subject);
    sns_send_message(ids, "MESSAGE", get_account_name_addr(from_account, str()),
                     get_account_name_addr(to_account, str()),
                     random_string(instant_message_call_id_length) + str("@pbx"), content_type, body, headers);
    // Counts rows, not Call-IDs: three registrations of which two share one give 3, though two ids
    // were sent. It says nothing about delivery.
    return (int)rows.size();
}

instant_message_hooks instant_message_entries()
{
    return instant_message_hooks{send_account_instant_message};
}
