// webcontent/console_call_blocks.cpp -- the console's call, conference and
// queue blocks (see the header).
#include "webcontent/console_call_blocks.h"

#include <climits>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/number_forms.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "distribution/acd_status.h"
#include "runtime/xml.h"
#include "sip/name_addr.h"
#include "sip/sip_uri.h"

// Builds the XML fragments that show an attendant console its calls, conference rooms and queues.
// For a full answer, build_console_calls_xml resolves both parties of a call and hands them to
// build_console_call_xml, which holds the watch filter; a single update reaches the same function
// with a map of one account. Rooms and queues bypass that map and come from
// console_chosen_accounts. The block builders collect their items in a local string first, so a
// block without items leaves no wrapper element behind. The tables are read cell by cell, so the
// caller's lock must cover a whole build.
void build_console_call_xml(str& out, int call_object, int leg_id, int calling_account, int called_account,
                            const str& calling_name, const str& called_name, const watched_account_map& accounts)
{
    bool watched = false;
    // A party that could not be resolved has account 0, so an entry with id 0 must not count: it
    // would make any call with an unknown party look watched. One matching side is enough.
    for (const auto& entry : accounts)
        if (entry.second != 0 && (entry.second == calling_account || entry.second == called_account))
            watched = true;
    if (!watched)
        return;
    // With leg 0 the three leg values stay empty text instead of being read from a row 0. Their
    // elements are still written, so the shape of <Call> does not change.
    str leg_cell_id = leg_id == 0 ? str() : legs.get(leg_id, column::id);
    str state = leg_id == 0 ? str() : legs.get(leg_id, column::state);
    str trunk = leg_id == 0 ? str() : legs.get(leg_id, column::trunk);
    out += str::format("<Call><id>%s</id><type>%s</type><to>%s</to><from>%s</from><state>%s</state>"
                       "<start>%s</start><trunk>%s</trunk><display>yes</display></Call>",
                       xml_escape(leg_cell_id), xml_escape(cobjs.get(call_object, column::type)),
                       xml_escape(called_name), xml_escape(calling_name), xml_escape(state),
                       xml_escape(cobjs.get(call_object, column::ss)), xml_escape(trunk));
}

str build_console_call_update(int account_id, int call_object, int leg_id, bool inbound)
{
    str name = get_account_name(account_id);
    int domain_id = users.get(account_id, column::domain).to_int();
    // The account's own side uses its account name, and only the other side is parsed from the
    // call object. If account 201 calls 305, inbound gives 201 as caller and reads 305 from `to`;
    // otherwise the account is the called side and the caller is read from `from`.
    str calling_name = inbound ? name : call_party_user(cobjs.get(call_object, column::from));
    str called_name = inbound ? call_party_user(cobjs.get(call_object, column::to)) : name;
    // With only this account in the map, the shared filter writes the element only if one of the
    // two names resolves back to account_id. If neither does, the result is empty text.
    watched_account_map only;
    only[name] = account_id;
    str out;
    build_console_call_xml(out, call_object, leg_id, call_party_account(domain_id, calling_name),
                           call_party_account(domain_id, called_name), calling_name, called_name, only);
    return out;
}

str build_console_orbit_update(int, int, int, bool)
{
    return str();
}

void build_console_calls_xml(str& out, const str& domain_id, const watched_account_map& accounts)
{
    int domain = domain_id.to_int();
    str calls;
    for (int call : cobjs.select_rows(column::domain, domain_id, INT_MAX, 0, false)) {
        str calling_name = call_party_user(cobjs.get(call, column::from));
        str called_name = call_party_user(cobjs.get(call, column::to));
        str type = cobjs.get(call, column::type);
        // The `ia` cell replaces only the account used by the watch filter. The <to> element still
        // shows the user part of `to`, so a console watching the account in `ia` sees the call
        // under the dialled name.
        int called = type == "acd" || type == "hunt" ? cobjs.get(call, column::ia).to_int()
                                                    : call_party_account(domain, called_name);
        build_console_call_xml(calls, call, 0, call_party_account(domain, calling_name), called, calling_name,
                               called_name, accounts);
    }
    if (!calls.empty())
        out += "<Calls>" + calls + "</Calls>";
}

std::vector<std::pair<str, int>> console_chosen_accounts(const str& domain_id, int account_id, const char* type)
{
    std::vector<std::pair<str, int>> chosen;
    if (account_id == 0)
        return chosen;
    // Names that find no account, or one of another type, are passed over, so one list can mix
    // kinds. From "201 700 800", where only 700 is a conference account, the type "conferences"
    // yields just 700. A name written twice yields two entries.
    for (const str& name : console_chosen_names(get_extension_field(account_id, column::pacusers))) {
        int account = find_account(domain_id.to_int(), name, false);
        if (account != 0 && users.get(account, column::type) == type)
            chosen.push_back({name, account});
    }
    return chosen;
}

void build_console_conferences_xml(str& out, const str& domain_id, int account_id)
{
    str block;
    for (const auto& room : console_chosen_accounts(domain_id, account_id, "conferences")) {
        // The `id` cell of the account holds the row number in `conferences`; it is not the
        // account id, which is room.second.
        int row = users.get(room.second, column::id).to_int();
        block += str::format("<conference><account>%s</account><displayName>%s</displayName><type>%s</type>",
                             xml_escape(room.first), xml_escape(conferences.get(row, column::name)),
                             xml_escape(conferences.get(row, column::type)));
        // The participants are looked up by account id, not by the conference row, because calls
        // are matched to a room through find_account.
        build_conference_participants_xml(block, domain_id.to_int(), room.second);
        block += "</conference>";
    }
    if (!block.empty())
        out += "<conferences>" + block + "</conferences>";
}

void build_conference_participants_xml(str& out, int domain_id, int conference_account)
{
    build_participant_list(out, domain_id, conference_account, "list", "participant");
}

// Goes through the domain's conference calls, resolves the user of each `to` address to an account
// and lists the legs of the calls that reach the wanted room. The element names are inserted as
// they stand and only the party text is escaped, so callers must pass valid XML names.
void build_participant_list(str& out, int domain_id, int conference_account, const char* list_element,
                            const char* item_element)
{
    str list;
    for (int call : cobjs.select_rows(column::domain, str(domain_id, 0), INT_MAX, 0, false)) {
        if (cobjs.get(call, column::type) != "conference")
            continue;
        name_addr to(cobjs.get(call, column::to));
        // The lookup uses the display form of the dialled user, not the raw text of the address.
        str number = format_number_for_display(domain_id, to.uri().user());
        if (find_account(domain_id, number, false) != conference_account)
            continue;
        // The list opens at the first matching call, not at its first leg. A call without legs
        // therefore still gives an empty list element, and a second call to the same room adds its
        // legs to the list already open.
        if (list.empty())
            list = str::format("<%s>", list_element);
        for (int leg : legs.select_rows(column::ref, str(call, 0), INT_MAX, 0, false)) {
            name_addr from(legs.get(leg, column::from));
            str party = format_number_for_display(domain_id, from.uri().user()) + "@" + from.uri().host();
            list += str::format("<%s>%s</%s>", item_element, xml_escape(party), item_element);
        }
    }
    if (!list.empty())
        out += list + str::format("</%s>", list_element);
}

void build_console_queues_xml(str& out, const str& domain_id, int account_id)
{
    str block;
    for (const auto& queue : console_chosen_accounts(domain_id, account_id, "acds")) {
        // A queue has two keys here: the row, for `acds` and the agent status, and the account id
        // in queue.second, for the waiting calls. They must not be swapped.
        int row = users.get(queue.second, column::id).to_int();
        block += "<queue><account>" + xml_escape(queue.first) + "</account>";
        std::vector<str> waiting;
        acd_queued_calls(waiting, queue.second);
        if (!waiting.empty()) {
            block += "<waitingCalls>";
            for (const str& call : waiting)
                block += "<call>" + xml_escape(call) + "</call>";
            block += "</waitingCalls>";
        }
        str agents;
        for (const str& agent : console_chosen_names(acds.get(row, column::agents))) {
            // Declared inside the loop so that each agent starts with empty text and nothing
            // carries over from the agent before.
            str status;
            get_acd_agent_status(status, row, agent, domain_id.to_int());
            agents += str::format("<agent><account>%s</account><status>%s</status></agent>", xml_escape(agent),
                                  xml_escape(status));
        }
        if (!agents.empty())
            block += "<agents>" + agents + "</agents>";
        block += "</queue>";
    }
    if (!block.empty())
        out += "<queues>" + block + "</queues>";
}
