// accounts/email_page_hooks.cpp -- the entry of the email page table (see
// the header).
#include "accounts/email_page_hooks.h"

#include "runtime/log.h"

email_page_hooks email_pages = {nullptr};

bool email_page_to_user(int account_id, const str& template_name, std::map<str, str>& vars)
{
    if (!email_pages.send_user_page) {
        if (log_enabled(4, 5))
            log_message(4, 5, "Email is not available", str::null);
        return false;
    }
    return email_pages.send_user_page(account_id, template_name, vars);
}
