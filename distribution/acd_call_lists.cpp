// distribution/acd_call_lists.cpp -- a queue's history, current calls and
// phone directory (see the header).
#include "accounts/display_forms.h"
#include "distribution/acd_call_lists.h"

#include <map>

#include "accounts/account_fields.h"
#include "accounts/caller_identity.h"
#include "accounts/timezones.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "distribution/acd_call_records.h"
#include "distribution/acd_status.h"
#include "runtime/html_escape.h"
#include "runtime/text_tools.h"
#include "runtime/time.h"
#include "runtime/xml.h"

namespace {

// The cell is read as milliseconds and turned into seconds first, because acd_duration_text is
// given seconds.
str cdri_duration_text(int cdri_row, const char* column_name)
{
    str out;
    acd_duration_text(out, ms_text_to_seconds(cdri.get(cdri_row, column_name)));
    return out;
}

// Outside text made fit to stand between XML tags.
str xml_text(const str& text)
{
    // The character filter runs before the escape, so it sees the raw text and not the entities
    // that the escape adds.
    return xml_escape(xml_valid_chars(text));
}

// The account name of the call's agent (`ia`), empty when none.
str call_agent_name(int call)
{
    int agent = cobjs.get(call, column::ia).to_int();
    return agent == 0 ? str() : get_account_name(agent);
}

}  // namespace

// The zone comes from the queue's own domain and is looked up once for all rows. The rows replace
// whatever out_rows held before.
void emit_acd_call_history(str& out_rows, int queue_account_id, int max_rows)
{
    out_rows = str();
    // The loop below stops on equality with max_rows, so a negative limit would never match and
    // would let every record through.
    if (max_rows <= 0)
        return;
    str zone = get_domain_timezone(get_account_domain(queue_account_id));
    int taken = 0;
    for (int row : acd_queue_records_newest_first(queue_account_id)) {
        // The count is compared before it is raised: with max_rows 2 the records seen at 0 and 1
        // are written and the third one stops the loop.
        if (taken++ == max_rows)
            break;
        acd_record_time at = acd_record_local_time(row, zone);
        str agent;
        // An unanswered record keeps an empty agent cell. The name-addr form can hold angle
        // brackets, so it is escaped before it goes into the row.
        if (acd_record_answered(row))
            agent = html_escape(get_account_name_addr(cdri.get(row, column::e).to_int(), str()));
        out_rows.append(str::format(
            "<tr><td class=\"cText\">%02d/%02d %02d:%02d</td><td class=\"cText\">%s</td><td class=\"cText\">%s</td>"
            "<td class=\"cText\">%s</td><td class=\"cText\">%s</td><td class=\"cText\">%s</td>"
            "<td class=\"cText\">%s</td><td class=\"cText\">%s</td></tr>\r\n",
            at.month, at.day, at.hour, at.minute, html_escape(cdri.get(row, column::f)),
            html_escape(cdri.get(row, column::t)), agent, cdri_duration_text(row, column::di),
            cdri_duration_text(row, column::dr), cdri_duration_text(row, column::dt),
            cdri_duration_text(row, column::dh)));
    }
}

// The three state texts go into the row as they are, while caller and called party are escaped;
// callers must pass state texts already fit for HTML.
void emit_acd_current_calls(str& out_rows, int domain_id, int queue_account_id, const str& connected_text,
                            const str& ringing_text, const str& other_text)
{
    out_rows = str();
    // One clock reading serves all rows, so their times can be compared with each other.
    walltime now = walltime_now();
    for (int call : acd_queue_call_objects(queue_account_id)) {
        str state = cobjs.get(call, column::is);
        const str& state_text = state == "connected" ? connected_text : state == "ringing" ? ringing_text : other_text;
        walltime segment;
        segment.from_text(cobjs.get(call, column::ss));
        // A segment without a start (or one ahead of the clock) shows 0:00.
        uint64_t elapsed = segment.ms == 0 || now.ms < segment.ms ? 0 : walltime::seconds_since(now, segment);
        str caller = format_party_display(cobjs.get(call, column::from), domain_id, str());
        str called = format_party_display(cobjs.get(call, column::to), domain_id, str());
        // Minutes are not folded into hours: 125 seconds show as 2:05 and 3725 seconds as 62:05.
        out_rows.append(str::format("<tr><td class=\"cText\">%s</td><td class=\"cText\">%s</td><td class=\"cText\">%s"
                                    "</td><td class=\"cText\">%d:%02d</td><td></td></tr>\r\n",
                                    html_escape(caller), html_escape(called), state_text, (int)(elapsed / 60),
                                    (int)(elapsed % 60)));
    }
}

// Entries are collected in three texts, one for each state group, and joined at the end; this
// gives the group order while each group keeps the order of the call objects.
void build_acd_call_directory_xml(str& out_xml, int domain_id, int queue_account_id)
{
    out_xml = str();
    std::vector<int> calls = acd_queue_call_objects(queue_account_id);
    if (calls.empty())
        return;
    str code_connect = domains.get(domain_id, column::code_connect);
    str ringing, waiting, connected;
    for (int call : calls) {
        str caller = format_party_display(cobjs.get(call, column::from), domain_id, str());
        str state = cobjs.get(call, column::is);
        // A connected call shows "caller/agent" and leaves the telephone empty, so it offers
        // nothing to dial. For the others the leg id follows the code directly: code "*87" and leg
        // "12" give "*8712". Without a code_connect the telephone stays empty too.
        str name = caller, telephone;
        if (state == "connected")
            name = str::format("%s/%s", caller, call_agent_name(call));
        else if (!code_connect.empty())
            telephone = code_connect + cobjs.get(call, column::leg);
        str entry = str::format("<DirectoryEntry>\r\n<Name>%s</Name>\r\n<Telephone>%s</Telephone>\r\n"
                                "</DirectoryEntry>\r\n",
                                xml_text(name), xml_text(telephone));
        (state == "connected" ? connected : state == "ringing" ? ringing : waiting).append(entry);
    }
    // The three groups are finished XML by now and go in unescaped; escaping them again would turn
    // their tags into text.
    out_xml = str::format("<?xml version=\"1.0\" encoding=\"UTF-8\"?><OrvaIPPhoneDirectory>\r\n<Title>%s</Title>\r\n"
                          "<Prompt>%s</Prompt>\r\n%s%s%s</OrvaIPPhoneDirectory>\r\n",
                          xml_text(get_account_display_name(queue_account_id)),
                          xml_text(get_account_name(queue_account_id)), ringing, waiting, connected);
}

// Puts the XML builder into the registrar's hooks struct, so that it can be called through the
// struct and not by name.
acd_directory_hooks acd_directory_entries()
{
    return acd_directory_hooks{build_acd_call_directory_xml};
}
