// webcontent/active_call_list.cpp -- the calls in progress as rows and as
// XML (see the header).
#include "webcontent/active_call_list.h"

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

#include "accounts/account_fields.h"
#include "accounts/display_forms.h"
#include "accounts/html_builders.h"
#include "accounts/languages.h"
#include "accounts/timezones.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/html_escape.h"
#include "runtime/lock_check.h"

namespace {

// The texts of one call as both lists show them.
struct call_view {
    str date;
    // Caller and called party are held unescaped; each list escapes them as it writes them.
    str caller;
    str called;
    str state;
};

// The calls to show together with the zone, language and domain their texts are formatted with, so
// both lists choose and format alike.
struct list_scope {
    std::vector<int> calls;
    str zone;
    str language;
    int domain_id = 0;
};

list_scope scope_of(bool domain_scope, const str& domain_id)
{
    list_scope scope;
    if (domain_scope) {
        // An empty domain becomes "0", so that the row selection and the number derived from it
        // agree.
        str domain = domain_id.empty() ? str("0") : domain_id;
        scope.domain_id = domain.to_int();
        scope.calls = cobjs.select_rows(column::domain, domain, INT_MAX, 0, false);
        scope.zone = get_domain_timezone(scope.domain_id);
        scope.language = get_domain_web_language(scope.domain_id);
    } else {
        // Here the domain does not filter the calls; it only goes on to the formatting of the
        // parties.
        scope.domain_id = domain_id.to_int();
        scope.calls = cobjs.list_rows(INT_MAX, 0, false);
        scope.zone = get_system_timezone();
        scope.language = get_system_web_language();
    }
    // view_of and the XML list rely on no order, but this is what puts the XML calls in ascending
    // id.
    std::sort(scope.calls.begin(), scope.calls.end());
    return scope;
}

call_view view_of(int call, const list_scope& scope)
{
    call_view view;
    int account = cobjs.get(call, column::ia).to_int();
    view.caller = format_party_display(cobjs.get(call, column::from), scope.domain_id, str());
    // The account's name is looked up only when the call has one; otherwise the formatting gets an
    // empty text.
    view.called = format_party_display(cobjs.get(call, column::to), scope.domain_id,
                                       account != 0 ? get_account_name(account) : str());
    view.date = format_web_date_time(cobjs.get(call, column::ss), scope.zone, scope.language, false);
    view.state = cobjs.get(call, column::state);
    return view;
}

// The legs whose ref is the call's id, sorted so that the trunk names come out in a fixed order.
std::vector<int> legs_of(int call)
{
    std::vector<int> ids = legs.select_rows(column::ref, str(call, 0), INT_MAX, 0, false);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The names of the trunks the call's legs run on, in leg order, "/" between.
str trunk_names(int call)
{
    str names;
    for (int leg : legs_of(call)) {
        str trunk = legs.get(leg, column::trunk);
        // A leg without a trunk adds neither name nor separator. Repeats are kept: two legs on
        // trunk A and one on B give "A/A/B".
        if (trunk.empty())
            continue;
        if (!names.empty())
            names.append("/");
        names.append(trunks.get(trunk.to_int(), column::name));
    }
    return names;
}

}  // namespace

void emit_call_list(str& out, bool domain_scope, const str& delete_page, const str& domain_id)
{
    expect_ctrl_run_mutex();
    list_scope scope = scope_of(domain_scope, domain_id);
    std::map<str, str> rows;
    for (int call : scope.calls) {
        call_view view = view_of(call, scope);
        // The map orders its keys as text, where a plain 10 would come before 9; the width of 9 is
        // there so that text order follows the number.
        rows[str(call, 9)] = str::format(
            "<td>%s</td><td>%s</td><td>%s</td><td>%s</td><td><a href=\"%s?delete_call=%d\"><img "
            "src=\"img/delete.gif\"></a></td>",
            view.date, html_escape(view.caller), html_escape(view.called), view.state, delete_page, call);
    }
    out.append(append_row_list(rows, true));
}

void ajax_call_list_xml(str& out, bool domain_scope, const str& domain_id)
{
    // The calls, legs and trunks are read one after another, so the lock has to be held over the
    // whole list for them to fit together.
    expect_ctrl_run_mutex();
    list_scope scope = scope_of(domain_scope, domain_id);
    out.append("<Calls>");
    for (int call : scope.calls) {
        call_view view = view_of(call, scope);
        out.append(str::format("<Call><Start>%s</Start><From>%s</From><To>%s</To><State>%s</State><Index>%d"
                               "</Index><Gain></Gain>",
                               view.date, html_escape(view.caller), html_escape(view.called), view.state, call));
        str trunk = trunk_names(call);
        // The element is left out, not written empty, when no leg gave a trunk name. The names are
        // escaped after joining.
        if (!trunk.empty())
            out.append(str::format("<Trunk>%s</Trunk>", html_escape(trunk)));
        out.append("</Call>");
    }
    out.append("</Calls>");
}
