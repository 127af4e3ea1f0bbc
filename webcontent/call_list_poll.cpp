// webcontent/call_list_poll.cpp -- the call-list and instant-message polls
// (see the header).
#include "webcontent/call_list_poll.h"

#include "accounts/http_session.h"
#include "runtime/xml.h"
#include "web/http_sessions.h"
#include "web/long_poll_waiters.h"
#include "webcontent/active_call_list.h"
#include "webcontent/ajax_envelopes.h"

namespace {

const int poll_timeout_ms = 120000;

}  // namespace

// The flag counts only when it is exactly "true"; any other text leaves a system administrator
// with the unrestricted call. Levels not named here fall through to the empty element, so a new
// level sees nothing until it gets a branch.
void call_list_for_viewer(str& out, const call_list_viewer& viewer, const str& domain_flag)
{
    if (viewer.level == level_system_admin)
        ajax_call_list_xml(out, domain_flag == "true", viewer.domain_id);
    else if (viewer.level == level_domain_admin)
        ajax_call_list_xml(out, true, viewer.domain_id);
    else
        out.append("<Calls></Calls>");
}

void ajax_wait_call_list(str& out, const call_list_viewer& viewer, const str& domain_flag, const str& token,
                         const str& session_id)
{
    // The lock is released in here, so the session may end meanwhile; only the viewer's copied
    // values are used afterwards.
    str current = wait_for_call_state_change(poll_timeout_ms, token);
    // The viewer is const, so a copy takes the lowered level. A session that still exists keeps
    // the level read before the wait.
    call_list_viewer after = viewer;
    if (find_http_session(session_id) == nullptr)
        after.level = level_none;
    out.append(list_envelope_open);
    out.append(str::format("<Token>%s</Token>", current));
    call_list_for_viewer(out, after, domain_flag);
    out.append(list_envelope_close);
}

void ajax_wait_im(str& out, const str& domain_id, int account_id)
{
    str text = wait_for_im(poll_timeout_ms, account_id);
    build_im_answer(out, account_id, domain_id, text);
}

// The account and domain are unnamed because the answer depends on the text alone.
void build_im_answer(str& out, int, const str&, const str& text)
{
    out.append(list_envelope_open);
    out.append(str::format("<IM>%s</IM>", xml_escape(text)));
    out.append(list_envelope_close);
}
