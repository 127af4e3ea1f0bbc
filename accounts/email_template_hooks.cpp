// accounts/email_template_hooks.cpp -- the entries of the email template
// table (see the header).
#include "accounts/email_template_hooks.h"

#include "runtime/log.h"

// Hands template expansion and address reading to a table of function pointers, null at first.
// With a null entry each function logs and gives a neutral result: an empty text or false.
email_template_hooks email_templates = {};

namespace {

void email_template_missing()
{
    if (log_enabled(4, 5))
        log_message(4, 5, "Email is not available", str::null);
}

}   // namespace

str expand_template_text(const str& text, std::map<str, str>& vars, const str& name)
{
    if (!email_templates.expand) {
        email_template_missing();
        return str();
    }
    return email_templates.expand(text, vars, name);
}

bool split_written_address(const str& text, str& out_name, str& out_address)
{
    // Cleared before the entry is tested, so that a null entry leaves empty results and not the
    // caller's earlier values.
    out_name = str();
    out_address = str();
    if (!email_templates.split_address) {
        email_template_missing();
        return false;
    }
    return email_templates.split_address(text, out_name, out_address);
}

bool is_written_address(const str& text)
{
    if (!email_templates.has_at_sign) {
        email_template_missing();
        return false;
    }
    return email_templates.has_at_sign(text);
}
