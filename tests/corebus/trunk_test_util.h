// tests/corebus/trunk_test_util.h -- what the trunk tests share: a SetupTrunk
// (or any trunk command) envelope from a list of fields, emptying the trunks,
// and the log lines written since a marker.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "corebus/bus_envelope.h"
#include "corebus/command_dispatch.h"
#include "corebus/trunk.h"
#include "runtime/log.h"
#include "sip/pending_packets.h"
#include "sip/transactions.h"
#include "tests/common/text.h"
#include "tests/common/log_capture.h"

typedef std::vector<std::pair<std::string, std::string>> trunk_test_fields;

// The command as the application writes it, field texts taken as they are.
inline std::string trunk_command(const std::string& command, const trunk_test_fields& fields)
{
    std::string body = "<sns:" + command + ">";
    for (const auto& f : fields)
        body += "<" + f.first + ">" + f.second + "</" + f.first + ">";
    body += "</sns:" + command + ">";
    return text_of(bus_command_envelope(str_of(body)));
}

// Runs the command through the real dispatcher.
inline void trunk_dispatch(const std::string& command, const trunk_test_fields& fields)
{
    dispatch_sns_command(str_of(trunk_command(command, fields)));
}

inline void trunk_test_reset()
{
    srvtrunks.clear();
    trunk::index_hash.clear();
    trunk::index_callid.clear();
}

// Logging on for every category at level 9; a marker line to read after.
inline void trunk_log_start(const std::string& marker)
{
    log_capture_start();
    for (int c = 0; c < 15; c++)
        set_log_category(c, true);
    log_message(0, 0, str_of(marker), str::null);
}

// The lines after the marker, leaving out the routing steps of the SIP stack
// ("Resolve N: ...") unless asked for.
inline std::vector<std::string> trunk_log_after(const std::string& marker, bool with_routing = false)
{
    std::vector<std::string> out;
    bool seen = false;
    for (const std::string& l : log_capture_lines()) {
        if (seen && (with_routing || l.rfind("Resolve ", 0) != 0))
            out.push_back(l);
        seen = seen || l == marker;
    }
    return out;
}

// What the SIP stack's routing put on the wire seam: "METHOD LINE" each; the
// messages themselves in trunk_wire_messages.
inline std::vector<std::string> trunk_wire;
inline std::vector<sip_packet> trunk_wire_messages;

inline bool trunk_wire_catch(int, pending_packet& record, const str& line)
{
    trunk_wire.push_back(text_of(record.message.method) + " " + text_of(line));
    trunk_wire_messages.push_back(record.message);
    return true;
}

// Sends go to the seam from now on (false: to the wire again); both lists
// and every transaction record are emptied.
inline void trunk_wire_seam(bool on)
{
    sip_wire_test_seam.send = on ? trunk_wire_catch : nullptr;
    trunk_wire.clear();
    trunk_wire_messages.clear();
    pending_packets_clear();
    pending_packet_callids.clear();
}

// The words of a set in its order, blank-separated.
inline std::string trunk_set_words(const std::set<str>& set)
{
    std::string out;
    for (const str& s : set)
        out += (out.empty() ? "" : " ") + text_of(s);
    return out;
}
