// trunkcalls/trunk_failover.cpp -- the failover rule of a trunk and its
// report (see the header).
#include "trunkcalls/trunk_failover.h"

#include "accounts/domains.h"
#include "accounts/email_notice_hooks.h"
#include "accounts/languages.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/lock_check.h"
#include "runtime/text_layout.h"
#include "settings/settings_catalogue.h"
#include "builtin/dictionary.h"

namespace {

// Decides by the trunk's rule text whether a failed call may go on to another route, and mails a
// report when it may. The decision and the mail belong together: check_trunk_failover sends the
// report itself before returning true, and a refusal sends nothing. The report can also be sent by
// itself, without the rule being consulted.
const str failover_always = "always";
const str failover_only_5xx = "only_5xx";
const str failover_except_busy = "except_busy";

bool rule_allows(const str& rule, int code)
{
    if (rule == failover_always)
        return true;
    if (rule == failover_only_5xx)
        return code >= 500 || code == 408;
    if (rule == failover_except_busy)
        return code != 486;
    // An empty or unknown rule ends here, so failover has to be switched on explicitly.
    return false;
}

}  // namespace

bool check_trunk_failover(int trunk_id, int code, const str& number)
{
    expect_ctrl_run_mutex();
    if (!rule_allows(trunks.get(trunk_id, column::failover), code))
        return false;
    report_trunk_failure(trunk_id, code, number);
    return true;
}

void report_trunk_failure(int trunk_id, int code, const str& number)
{
    expect_ctrl_run_mutex();
    // The trunk's own domain supplies both the language of the mail and the name after "@" in the
    // subject.
    int domain_id = trunks.get(trunk_id, column::domain).to_int();
    str language = get_domain_web_language(domain_id);
    str subject = str::format("%s %s@%s %s %d", format_arg(dict_translate(str(), "trunk_fail_subj1", language)),
                              format_arg(trunks.get(trunk_id, column::name)), format_arg(get_domain_name(domain_id)),
                              format_arg(dict_translate(str(), "trunk_fail_subj2", language)), format_arg(code));
    str text = str::format("%s %s %s", format_arg(dict_translate(str(), "trunk_fail_body1", language)),
                           format_arg(number), format_arg(dict_translate(str(), "trunk_fail_body2", language)));
    notify_system_event(setting_email_trunk_failover, subject, wrap_paragraphs(text, 72), str());
}
