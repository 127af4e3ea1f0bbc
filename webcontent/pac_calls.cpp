// webcontent/pac_calls.cpp -- the console's call and agent-status blocks of a
// name (see the header).
#include "webcontent/pac_calls.h"

#include <climits>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "distribution/acd_status.h"
#include "runtime/xml.h"
#include "webcontent/console_watch.h"

namespace {

// Turns rows of `cobjs` into XML as one account name sees them. build_pac_calls_xml walks the
// domain's call objects and picks a builder by type; the builder fills a pac_call for
// append_pac_call, or writes nothing when the call is idle or does not concern the name.
// Hunt-group and queue calls share group_call, while ordinary calls look for the leg of the name's
// account. For the agent status, domain_queue_accounts gathers the queues and
// build_agent_queue_status_xml reports on those that list the name.
struct pac_call {
    str to;
    str type;
    str state;
    str id;
    str start;
    str trunk;
};

void append_pac_call(str& out, const pac_call& call, bool display)
{
    out += str::format("<Call><To>%s</To><Type>%s</Type><State>%s</State><Id>%s</Id><Start>%s</Start>"
                       "<Trunk>%s</Trunk><Display>%s</Display></Call>",
                       xml_escape(call.to), xml_escape(call.type), xml_escape(call.state), xml_escape(call.id),
                       xml_escape(call.start), xml_escape(call.trunk), display ? "yes" : "no");
}

// The leg that the call object's `leg` column names.
int main_leg(int call_object)
{
    return cobjs.get(call_object, column::leg).to_int();
}

// A hunt-group or queue call as the name sees it; false when the name is
// none of its parties.
bool group_call(pac_call& call, int call_object, const str& name)
{
    str from = call_party_user(cobjs.get(call_object, column::from));
    str to = call_party_user(cobjs.get(call_object, column::to));
    int member = cobjs.get(call_object, column::ia).to_int();
    str member_name = member == 0 ? str() : get_account_name(member);
    // The test for 0 keeps an empty name from matching the empty member_name of a call without a
    // member.
    bool is_member = member != 0 && name == member_name;
    if (name != from && name != to && !is_member)
        return false;
    // Each party sees the other side: when 40 calls group 70 and member 41 is rung, 40 sees "70",
    // while 70 and 41 see "40".
    call.to = name == to || is_member ? from : to;
    int leg = main_leg(call_object);
    call.state = legs.get(leg, column::state);
    call.id = legs.get(leg, column::id);
    call.trunk = legs.get(leg, column::trunk);
    call.start = cobjs.get(call_object, column::ss);
    return true;
}

// A call object whose state was never filled in counts as idle too.
bool idle(const str& state)
{
    return state.empty() || state == "idle";
}

}  // namespace

void build_pac_call_xml(str& out, const str& type, int call_object, int domain_id, const str& name, bool display)
{
    if (idle(cobjs.get(call_object, column::state)))
        return;
    int account = find_account(domain_id, name, false);
    if (account == 0)
        return;
    // Without a leg of this account, or with one that has no id yet, the call does not concern the
    // name.
    int leg = legs.find_row_2(column::ref, str(call_object, 0), column::ext, str(account, 0));
    if (leg == 0 || legs.get(leg, column::id).empty())
        return;
    pac_call call;
    bool inbound = legs.get(leg, column::inbound) == "true";
    // An inbound leg shows the call's `to`, any other leg its `from`: in a call from 40 to 41, an
    // inbound leg shows "41".
    call.to = call_party_user(cobjs.get(call_object, inbound ? column::to : column::from));
    call.type = type;
    call.state = legs.get(leg, column::state);
    call.id = legs.get(leg, column::id);
    call.start = cobjs.get(call_object, column::ss);
    // The trunk comes from the call's main leg, though state and id come from the name's own leg.
    call.trunk = legs.get(main_leg(call_object), column::trunk);
    append_pac_call(out, call, display);
}

void build_pac_hunt_call_xml(str& out, int call_object, int, const str& name, bool display)
{
    if (idle(cobjs.get(call_object, column::state)))
        return;
    pac_call call;
    if (!group_call(call, call_object, name))
        return;
    call.type = "hunt";
    append_pac_call(out, call, display);
}

void build_pac_acd_call_xml(str& out, int call_object, int, const str& name, bool display)
{
    // The `is` column decides whether the call counts and whether the agent is shown; the state
    // written is still that of the main leg, set by group_call.
    str queue_state = cobjs.get(call_object, column::is);
    if (idle(queue_state))
        return;
    pac_call call;
    if (!group_call(call, call_object, name))
        return;
    call.type = "acd";
    str to = call_party_user(cobjs.get(call_object, column::to));
    int member = cobjs.get(call_object, column::ia).to_int();
    str member_name = member == 0 ? str() : get_account_name(member);
    // group_call has let only parties through, so a name that is neither queue nor member is the
    // caller: it sees "70(41)" once agent 41 is connected in queue 70.
    if (queue_state == "connected" && name != to && name != member_name)
        call.to = str::format("%s(%s)", to, member_name);
    append_pac_call(out, call, display);
}

void build_pac_calls_xml(str& out, const str& domain_id, const str& name, bool display)
{
    int domain = domain_id.to_int();
    str calls;
    for (int call : cobjs.select_rows(column::domain, domain_id, INT_MAX, 0, false)) {
        // A type other than these two, empty included, is handled as an ordinary call and written
        // out as it stands.
        str type = cobjs.get(call, column::type);
        if (type == "acd")
            build_pac_acd_call_xml(calls, call, domain, name, display);
        else if (type == "hunt")
            build_pac_hunt_call_xml(calls, call, domain, name, display);
        else
            build_pac_call_xml(calls, type, call, domain, name, display);
    }
    if (!calls.empty())
        out += "<Calls>" + calls + "</Calls>";
}

std::vector<int> domain_queue_accounts(const str& domain_id)
{
    std::vector<int> queues;
    for (int account : users.select_rows(column::domain, domain_id, INT_MAX, 0, false))
        if (users.get(account, column::type) == "acds")
            queues.push_back(account);
    return queues;
}

void build_agent_queue_status_xml(str& out, const str& domain_id, const std::vector<int>& queues, const str& name)
{
    str block;
    for (int queue : queues) {
        // queue is a row of `users`, row the matching one of `acds`; the agent list and status go
        // by row, the queue's name by queue.
        int row = users.get(queue, column::id).to_int();
        bool listed = false;
        for (const str& agent : console_chosen_names(acds.get(row, column::agents)))
            listed = listed || agent == name;
        if (!listed)
            continue;
        str status;
        get_acd_agent_status(status, row, name, domain_id.to_int());
        block += "<ACD><Q>" + xml_escape(get_account_name(queue)) + "</Q><S>" + xml_escape(status) + "</S></ACD>";
    }
    if (!block.empty())
        out += "<AS>" + block + "</AS>";
}
