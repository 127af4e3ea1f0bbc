// tests/common/email_wiring.h -- the tests of the folders below email/ send
// their mail through the real senders, as the daemon does at start-up: the
// hook tables filled, a global sender set for every domain; the mail lands in spool/ of the
// working directory (tests/common/email_record.h reads it).
#pragma once

#include "email/account_notices.h"
#include "email/email_senders.h"
#include "email/email_template.h"
#include "email/mailbox_notices.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

inline void wire_email_notices()
{
    email_senders = email_sender_entries();
    email_notices = email_notice_entries();
    if (get_setting(setting_email_from).empty())
        set_setting_raw(setting_email_from, "PBX <pbx@localhost>");
    set_setting_raw(setting_email_global, "true");
}

// The template processor and the address forms for the composers below
// email/, as the daemon fills them.
inline void wire_email_templates()
{
    email_templates = email_template_entries();
}

// The voicemail and recording notices and the newest call record, as the
// daemon fills their table.
inline void wire_mailbox_notices()
{
    mailbox_notice_calls = mailbox_notice_entries();
}
