// webcontent/pac_lists.cpp -- the console's queue and conference lists (see
// the header).
#include "webcontent/pac_lists.h"

#include "db/column_names.h"
#include "db/schema.h"
#include "distribution/acd_status.h"
#include "runtime/xml.h"
#include "webcontent/ajax_envelopes.h"
#include "webcontent/console_call_blocks.h"
#include "webcontent/console_watch.h"

// Builds the XML of the console's queue and room lists. ajax_acd_agent_list and
// ajax_conference_list walk the accounts that console_chosen_accounts gives and write one element
// for each, so with none chosen the bare envelope remains. The inner blocks are appended to the
// same out, which is why their builders run between the parent's opening and closing tags.
void build_pac_waiting_calls(int queue_account, str& out)
{
    std::vector<str> waiting;
    acd_queued_calls(waiting, queue_account);
    if (waiting.empty())
        return;
    out += "<Waiting>";
    for (const str& caller : waiting)
        out += "<C>" + xml_escape(caller) + "</C>";
    out += "</Waiting>";
}

void build_pac_conference_participants(str& out, int domain_id, int conference_account)
{
    build_participant_list(out, domain_id, conference_account, "List", "P");
}

void ajax_acd_agent_list(str& out, int account_id, const str& domain_id)
{
    out += list_envelope_open;
    for (const auto& queue : console_chosen_accounts(domain_id, account_id, "acds")) {
        // queue.second is the account in `users`, row its queue in `acds`: the waiting calls are
        // asked for by account, the agents and their status by row.
        int row = users.get(queue.second, column::id).to_int();
        out += "<Acd><N>" + xml_escape(queue.first) + "</N>";
        build_pac_waiting_calls(queue.second, out);
        for (const str& agent : console_chosen_names(acds.get(row, column::agents))) {
            str status;
            get_acd_agent_status(status, row, agent, domain_id.to_int());
            out += "<Agent><A>" + xml_escape(agent) + "</A><S>" + xml_escape(status) + "</S></Agent>";
        }
        out += "</Acd>";
    }
    out += list_envelope_close;
}

void ajax_conference_list(str& out, int account_id, const str& domain_id)
{
    out += list_envelope_open;
    for (const auto& room : console_chosen_accounts(domain_id, account_id, "conferences")) {
        // As for queues, the `id` column leads from the account to its row in `conferences`.
        int row = users.get(room.second, column::id).to_int();
        out += "<Conf><N>" + xml_escape(room.first) + "</N><D>" + xml_escape(conferences.get(row, column::name)) +
               "</D><T>" + xml_escape(conferences.get(row, column::type)) + "</T>";
        build_pac_conference_participants(out, domain_id.to_int(), room.second);
        out += "</Conf>";
    }
    out += list_envelope_close;
}
