// webadmin/mailbox_lists.cpp -- the mailbox rows (see the header).
#include "webadmin/mailbox_lists.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "accounts/account_fields.h"
#include "accounts/display_forms.h"
#include "accounts/languages.h"
#include "accounts/timezones.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/html_escape.h"
#include "runtime/lock_check.h"

namespace {

// The pieces of a row that differ between the two forms.
struct mailbox_form {
    // Only the start tag, because the row format adds the duration and the closing tag; this is
    // how the portal form gets its right alignment.
    const char* duration_cell;  // the opening of the duration cell
    const char* delete_icon;
    const char* play_icon;
    // This icon and those below begin with a space, as they are appended directly behind the play
    // link or another icon.
    const char* new_icon;
    const char* urgent_icon;
    const char* private_icon;
    const char* record_icon;
};

// Filled by position, so the strings must follow the order of the fields. A swapped pair would
// still compile, since the fields share one type.
const mailbox_form page_form = {
    "<td>",
    "<img src=\"img/delete.gif\">",
    "<img src=\"img/speaker.gif\">",
    " <img src=\"img/new.gif\">",
    " <img src=\"img/urgent.gif\">",
    " <img src=\"img/private.gif\">",
    " <img src=\"img/record.gif\">",
};

const mailbox_form portal_form = {
    "<td align=right>",
    "<img class=\"multi\" alt=\"delete\" src=\"img/pac_del_adr.png\">",
    "<img class=\"multi\" alt=\"Play\" src=\"img/pac_speaker.png\">",
    " <img class=\"multi\" alt=\"New\" src=\"img/pac_new_vm.png\">",
    " <img class=\"multi\" alt=\"Urgent\" src=\"img/urgent.gif\">",
    " <img class=\"multi\" alt=\"Private\" src=\"img/private.gif\">",
    " <img class=\"multi\" alt=\"Record\" src=\"img/record.gif\">",
};

// Builds the rows for both public functions; the form supplies the markup that differs, so a
// change to columns or links here reaches both kinds of page.
void emit_messages(str& out, int account_id, const str& delete_page, const mailbox_form& form)
{
    expect_ctrl_run_mutex();
    if (account_id == 0)
        return;
    std::vector<int> rows = messages.select_rows(column::user, str(account_id, 0), INT_MAX, 0, false);
    // The order comes from the row ids, not from the start times shown in the first column.
    std::sort(rows.begin(), rows.end());
    // Domain, zone and language belong to the account, so they are read once and serve all its
    // rows.
    int domain_id = get_account_domain(account_id);
    str zone = get_account_timezone(account_id);
    str language = get_account_web_language(account_id);
    for (int row : rows) {
        // The format ends with an opened cell that collects links and icons; it is closed after
        // the last icon.
        str text = str::format("<td>%s</td><td>%s</td>%s%s</td><td>",
                               format_web_date_time(messages.get(row, column::start), zone, language, false),
                               html_escape(format_party_display(messages.get(row, column::from), domain_id, str())),
                               form.duration_cell, format_duration_hms(messages.get(row, column::duration)));
        // The row id is the message id in both links: row 12 gives "?msgdel=12" here and "?msg=12"
        // below. The page that shows the rows has to define confirm_delete().
        text.append(str::format(" <a href=\"%s?msgdel=%d\" onclick=\"return confirm_delete();\">%s</a>",
                                delete_page, row, form.delete_icon));
        text.append(str::format(" <a href=\"message.wav?msg=%d\">%s</a>", row, form.play_icon));
        if (messages.get(row, column::new_) == "true")
            text.append(form.new_icon);
        str urgent = messages.get(row, column::urgent);
        // One column holds either word, so a message shows at most one of these two icons.
        if (urgent == "urgent")
            text.append(form.urgent_icon);
        else if (urgent == "private")
            text.append(form.private_icon);
        // Independent of the icons above: a new, urgent recording shows three.
        if (messages.get(row, column::type) == "rec")
            text.append(form.record_icon);
        text.append("</td>");
        out.append(str::format("<tr>%s</tr>\r\n", text));
    }
}

}  // namespace

void emit_mailbox(str& out, int account_id, const str& delete_page)
{
    emit_messages(out, account_id, delete_page, page_form);
}

void emit_pac_mailbox(str& out, int account_id, const str& delete_page)
{
    emit_messages(out, account_id, delete_page, portal_form);
}
