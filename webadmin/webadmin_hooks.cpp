// webadmin/webadmin_hooks.cpp -- the login flows behind the dispatcher's
// login entry, and the form entries (see the header).
#include "webadmin/webadmin_hooks.h"

#include "web/http_request.h"
#include "web/web_hooks.h"
#include "webadmin/form_dispatch.h"
#include "webadmin/login_form.h"
#include "webadmin/multipart_form.h"
#include "webadmin/single_logins.h"

// Gives the flow's own result where it has one. The form post, the console login, the logout and
// the login form report none, so they count as handled once they have run.
static bool run_login(http_request& request, web_login_kind kind, const str& page, const str&,
                      std::map<str, str>& query)
{
    switch (kind) {
    case web_login_form_post:
        credentialed_form_post(request, query);
        return true;
    case web_login_trusted:
        // The order matters: a remembered login is restored only when the address did not already
        // log the request in.
        if (trusted_address_login(request, page))
            return true;
        return restore_remembered_login(request);
    case web_login_console:
        console_login(request, query);
        return true;
    case web_login_basic:
        return basic_login(request, page, query);
    case web_login_logout:
        process_logout(request, page);
        return true;
    case web_login_form:
        process_login_form(request, query);
        return true;
    }
    return false;
}

web_hook_table webadmin_entries()
{
    // The braces clear the table first, so an entry that is not set below stays null.
    web_hook_table entries = {};
    entries.login = run_login;
    entries.process_form = process_form;
    entries.process_multipart_form = process_multipart_form;
    return entries;
}
