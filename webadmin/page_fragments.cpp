// webadmin/page_fragments.cpp -- the delegated page variables' generators
// (see the header).
#include "webadmin/page_fragments.h"

#include "web/http_request.h"
#include "web/http_sessions.h"
#include "webadmin/domain_list.h"
#include "webcontent/variable_command.h"

void page_fragment_domain_list(http_request& request, const str& command, const str& group)
{
    if (!is_system_admin_session(request))
        return;
    emit_domain_list(request.page_buffer, group, command_field(command, 1), command_field(command, 2));
}
