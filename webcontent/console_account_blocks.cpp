// webcontent/console_account_blocks.cpp -- the console's account blocks (see
// the header).
#include "webcontent/console_account_blocks.h"

#include "accounts/account_fields.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/registration_lookups.h"
#include "runtime/xml.h"

// The `id` column of a `users` row holds the row number in the table of that account's type. A
// `users` row 57 with id "12" leads to row 12, in `extensions` for an extension and in `acds` for
// a queue, which is how the membership search uses it.
static int account_extensions_row(int account_id)
{
    return users.get(account_id, column::id).to_int();
}

// The element is left open so that the forwarding and queue blocks can follow inside it; whoever
// calls this must write the closing tag.
void build_extension_head_xml(str& out, const char* element, const str& name, int account_id)
{
    int row = account_extensions_row(account_id);
    bool registered = !find_subscriptions(account_id, str()).empty();
    out += str::format("<%s><account>%s</account><firstName>%s</firstName><lastName>%s</lastName>"
                       "<doNotDisturb>%s</doNotDisturb><voicemail>%s</voicemail><credit>%s</credit>"
                       "<registered>%s</registered>",
                       element, xml_escape(name), xml_escape(extensions.get(row, column::first_name)),
                       xml_escape(extensions.get(row, column::display_name)),
                       xml_escape(extensions.get(row, column::dnd)),
                       xml_escape(extensions.get(row, column::vm_indicator)),
                       xml_escape(users.get(account_id, column::credit)), registered ? "true" : "false");
}

void build_forward_xml(str& out, int extensions_row)
{
    // Each pair is the element name and the column it is read from; the order here is the order in
    // the answer.
    static const char* const forwards[][2] = {
        {"all", column::cfa}, {"redirect", column::cfr}, {"busy", column::cfb},
        {"unanswered", column::cfn}, {"unregistered", column::cfd},
    };
    // Collected apart from out so that the surrounding element is written only when at least one
    // column has a value.
    str block;
    for (const auto& f : forwards) {
        str value = extensions.get(extensions_row, f[1]);
        if (!value.empty())
            block += str::format("<%s>%s</%s>", f[0], xml_escape(value), f[0]);
    }
    if (!block.empty())
        out += "<forward>" + block + "</forward>";
}

// Whether the name stands in the queue's blank-separated agents list.
static bool queue_lists_agent(int acds_row, const str& name)
{
    str agents = acds.get(acds_row, column::agents);
    // Whole names are compared, not pieces of the text: with agents "401 402", the name "402"
    // matches and "40" does not.
    for (const str& agent : console_chosen_names(agents))
        if (agent == name)
            return true;
    return false;
}

void build_acd_membership_xml(str& out, const str& domain_id, const str& name)
{
    // The queues by the type's index: a domain has few of them among
    // thousands of accounts.
    static const str acds_type = "acds";
    str block;
    // The limit is the largest int, so no queue is cut off. The rows returned are `users` rows and
    // must be turned into `acds` rows before their agents can be read.
    for (int queue : users.select_rows_2(column::type, acds_type, column::domain, domain_id, 0x7fffffff, 0, false)) {
        if (queue_lists_agent(account_extensions_row(queue), name))
            block += "<queue>" + xml_escape(get_account_name(queue)) + "</queue>";
    }
    if (!block.empty())
        out += "<acd>" + block + "</acd>";
}

// The order is fixed: the head opens the element, the two optional blocks add nothing when empty,
// and the closing tag must repeat the same element name.
static void build_account_block(str& out, const char* element, const str& domain_id, const str& name, int account_id)
{
    build_extension_head_xml(out, element, name, account_id);
    build_forward_xml(out, account_extensions_row(account_id));
    build_acd_membership_xml(out, domain_id, name);
    out += str::format("</%s>", element);
}

void build_console_me_xml(str& out, const str& domain_id, int account_id)
{
    build_account_block(out, "me", domain_id, get_account_name(account_id), account_id);
}

void build_console_extensions_xml(str& out, const str& domain_id, const watched_account_map& accounts, bool wrap)
{
    str blocks;
    // An entry with account 0 is skipped before its row is read, and accounts of another type get
    // no block. The map's key, not the account's stored name, is shown and searched for among the
    // agents.
    for (const auto& entry : accounts)
        if (entry.second != 0 && users.get(entry.second, column::type) == "extensions")
            build_account_block(blocks, "extension", domain_id, entry.first, entry.second);
    // With no blocks, nothing is appended whether or not wrapping was asked for.
    if (wrap && !blocks.empty())
        out += "<extensions>" + blocks + "</extensions>";
    else
        out += blocks;
}

str build_console_extension_update(int account_id, const str& column_name, const str&)
{
    // "REGISTER" stands for a registration change rather than a column of the head or forward
    // block; names are compared exactly.
    static const char* const updating[] = {"dnd", "cfa", "cfb", "cfn", "cfn_timeout", "REGISTER"};
    bool updates = false;
    for (const char* name : updating)
        updates = updates || column_name == name;
    if (!updates)
        return str();
    // A map of one entry sends the account through the same builder as the full list, so the type
    // test there also applies and a queue gives the empty text.
    watched_account_map only;
    only[get_account_name(account_id)] = account_id;
    str out;
    build_console_extensions_xml(out, users.get(account_id, column::domain), only, false);
    return out;
}
