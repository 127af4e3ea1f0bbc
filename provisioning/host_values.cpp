// provisioning/host_values.cpp -- value checks of the host files (see the
// header).
#include "provisioning/host_values.h"

#include "runtime/log.h"
#include "settings/settings.h"

// Decides whether settings may go into a host file. host_values_fit walks the caller's table,
// fetches each value and has host_value_fits pick the check for its kind. The checks look at the
// characters alone and change nothing. An empty value is accepted before a check is picked, since
// the address and name checks refuse empty text.
bool is_host_file_ipv4(const str& text)
{
    int parts = 0, digits = 0, value = 0;
    for (int i = 0; i <= text.length(); i++) {
        int c = i < text.length() ? text.at(i) : '.';
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            // Tested at each digit, so value cannot overflow on a long run of digits. "001"
            // passes, "0001" does not.
            if (++digits > 3 || value > 255)
                return false;
            continue;
        }
        if (c != '.' || digits == 0)
            return false;
        parts++;
        digits = 0;
        value = 0;
    }
    return parts == 4;
}

static bool is_host_label_char(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

bool is_host_file_name(const str& text)
{
    if (text.length() == 0 || text.length() > 253)
        return false;
    int label = 0;
    for (int i = 0; i <= text.length(); i++) {
        int c = i < text.length() ? text.at(i) : '.';
        if (c == '.') {
            // An empty label is tested first, which keeps at(i - 1) from being reached at i == 0.
            // This refuses "a..b", "a-.b" and a name with a final dot.
            if (label == 0 || text.at(i - 1) == '-')
                return false;
            label = 0;
            continue;
        }
        // label grows only for an accepted character, so the 64th character of a label is refused.
        if (!is_host_label_char(c) || (label == 0 && c == '-') || ++label > 63)
            return false;
    }
    return true;
}

static bool is_vlan_id(const str& text)
{
    if (text.length() > 4)
        return false;
    for (int i = 0; i < text.length(); i++)
        if (text.at(i) < '0' || text.at(i) > '9')
            return false;
    return true;
}

static bool is_ipv4_list(const str& text)
{
    int from = 0;
    for (int i = 0; i <= text.length(); i++) {
        if (i < text.length() && text.at(i) != ',')
            continue;
        if (!is_host_file_ipv4(text.substr(from, i - from).trim(' ')))
            return false;
        from = i + 1;
    }
    return true;
}

bool host_value_fits(const str& value, host_value_kind kind)
{
    if (value.empty())
        return true;
    switch (kind) {
    case host_value_ipv4:
        return is_host_file_ipv4(value);
    case host_value_ipv4_list:
        return is_ipv4_list(value);
    case host_value_host_name:
        return is_host_file_name(value);
    case host_value_vlan_id:
        return is_vlan_id(value);
    }
    // Reached only for a kind outside the enum, which is refused.
    return false;
}

bool host_values_fit(const char* host_path, const host_value_check* checks, int count)
{
    for (int i = 0; i < count; i++) {
        if (host_value_fits(get_setting(checks[i].setting), checks[i].kind))
            continue;
        if (log_enabled(0, 0))
            log_message(0, 0,
                        str::format("Host file %s not written: invalid %s", host_path,
                                    get_setting_name(checks[i].setting)),
                        str::null);
        return false;
    }
    return true;
}
