// standins/mailbox.cpp -- the voicemail mailboxes until they land (see the
// header).
#include "standins/mailbox.h"

#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/files.h"
#include "standins/standin_log.h"

void mailbox::check_references(const str& file_name)
{
    standin_called("mailbox::check_references");
    if (file_name.empty())
        return;
    if (messages.select_rows(column::filename, file_name, 1, 0, false).empty())
        remove_file(file_name, true);
}
