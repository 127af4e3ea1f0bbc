// standins/provisioning.cpp -- provisioning (provisioning/) until it lands (see
// the header).
#include "standins/provisioning.h"

#include "standins/standin_log.h"

std::map<int, tftp_transfer> tftp_transfers;
std::map<str, std::vector<ringtone_entry>> ringtone_entries;
std::map<str, pnp_entry> pnp_entries;
str call_info_internal, call_info_external, call_info_auto_answer;

void load_pnp_entries(const str&)
{
    standin_called("load_pnp_entries");
}

void load_ringtones(const str&)
{
    standin_called("load_ringtones");
}

void load_vendor_dial_plans()
{
    standin_called("load_vendor_dial_plans");
}

void tftp_dispatch_request(UDP&, const str&, const ip_adr&)
{
}

void tftp_transfer_on_packet(int, const str&, const ip_adr&)
{
}

str expand_braced_variables(const str& text, const std::map<str, str>& variables)
{
    str out;
    int n = text.length();
    int i = 0;
    while (i < n) {
        int open = i;
        while (open < n && text.at(open) != '{')
            open++;
        out.append(text.substr(i, open - i));
        if (open >= n)
            break;
        int close = open + 1;
        while (close < n && text.at(close) != '}')
            close++;
        if (close >= n) {
            out.append(text.substr(open));
            break;
        }
        auto it = variables.find(text.substr(open + 1, close - open - 1));
        if (it == variables.end())
            out.append(text.substr(open, close + 1 - open));
        else
            out.append(it->second);
        i = close + 1;
    }
    return out;
}

bool match_pnp_user_agent(const str&)
{
    return false;
}

// Until the definitions are read there is nothing to choose from; the field
// stays in the form so that the page keeps its layout.
static void emit_empty_select(str& out, const str& key)
{
    out.append(str::format("<select id=\"%s\" name=\"%s\" class=\"cCombo\">\r\n</select>\r\n", key, key));
}

void emit_vendor_dial_plan_select(str& out, const std::map<str, str>&, const str& key, const str&, const str&)
{
    emit_empty_select(out, key);
}

void emit_melody_select(str& out, const std::map<str, str>&, const str& key, const str&, const str&)
{
    emit_empty_select(out, key);
}
