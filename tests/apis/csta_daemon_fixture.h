// tests/apis/csta_daemon_fixture.h -- CSTA on a started pbx, driven from
// outside with the python client of tests/web/csta_peer.py: the namespaces
// and declarations of the bodies, the request texts the tests share, and a
// daemon test that runs client steps on one connection (in the foreground,
// or in the background while the test drives phones).
#pragma once

#include <future>
#include <regex>
#include <string>
#include <vector>

#include "tests/common/command_output.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/row_files.h"
#include "tests/common/test_paths.h"

namespace csta_daemon_fixture {

const std::string ed3 = "http://www.ecma-international.org/standards/ecma-323/csta/ed3";
const std::string ed4 = "http://www.ecma-international.org/standards/ecma-323/csta/ed4";
const std::string session_ns = "http://www.ecma-international.org/standards/ecma-354/appl_session";
const std::string xsi = "http://www.w3.org/2001/XMLSchema-instance";
const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const std::string declaration_lower = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// A StartApplicationSession element on one line; duration "-" leaves
// requestedSessionDuration out.
inline std::string start_request(const std::string& user, const std::string& password, const std::string& domain,
                                 const std::string& duration)
{
    return "<StartApplicationSession xmlns=\"" + session_ns + "\"><applicationInfo><applicationID>crm"
           "</applicationID><applicationSpecificInfo><SessionLoginInfo><userName>" + user + "</userName><password>" +
           password + "</password><domain>" + domain + "</domain><sessionCleanupDelay>60</sessionCleanupDelay>"
           "</SessionLoginInfo></applicationSpecificInfo></applicationInfo><requestedProtocolVersions>"
           "<protocolVersion>" + ed4 + "</protocolVersion></requestedProtocolVersions>" +
           (duration == "-" ? "" : "<requestedSessionDuration>" + duration + "</requestedSessionDuration>") +
           "</StartApplicationSession>";
}

// The element in the Edition 4 namespace around the inner text.
inline std::string element(const std::string& name, const std::string& inner = "")
{
    return "<" + name + " xmlns=\"" + ed4 + "\">" + inner + "</" + name + ">";
}

inline std::string error_line(const std::string& invoke, const std::string& value)
{
    return invoke + "|" + declaration + "<CSTAErrorCode xmlns=\"" + ed4 + "\"><operation>" + value +
           "</operation></CSTAErrorCode>";
}

inline std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// 4 000 extensions of domain 1 (accounts 10 to 4009) with names of 30
// characters, "xxx...100000" to "xxx...103999": the row files written
// directly, each table's index once.
inline void write_many_extensions(const std::string& dir)
{
    for (const char* table : {"users", "user_alias", "extensions"})
        write_text_file(dir + "/" + table + "/index.txt", "4010");
    for (int i = 0; i < 4000; i++) {
        std::string id = std::to_string(10 + i), n = std::to_string(100000 + i);
        std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<row>";
        write_text_file(dir + "/users/" + id + ".xml", head + "<alias>" + id + "</alias><domain>1</domain>"
                        "<type>extensions</type><id>" + id + "</id></row>");
        write_text_file(dir + "/user_alias/" + id + ".xml", head + "<user>" + id + "</user><domain>1</domain>"
                        "<name>" + std::string(30 - n.size(), 'x') + n + "</name></row>");
        write_text_file(dir + "/extensions/" + id + ".xml", head + "</row>");
    }
}

// The command that runs the steps (see tests/web/csta_peer.py) on one
// connection to the port, the steps written to the file.
inline std::string csta_steps_command(const std::string& file, const std::vector<std::string>& lines,
                                      const std::string& options, int port)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    write_text_file(file, text);
    return "python3 " + std::string(PBX_SOURCE_DIR) + "/tests/web/csta_peer.py " + std::to_string(port) +
           " steps " + options + " < '" + file + "'";
}

// A MonitorStart of the device for voice and instant messages.
inline std::string monitor_start(const std::string& device)
{
    return element("MonitorStart", "<monitorObject><deviceObject>" + device + "</deviceObject></monitorObject>"
                   "<requestedMonitorMediaClass><voice/><im/></requestedMonitorMediaClass>");
}

// A MonitorStartResponse's cross-reference id; "" when the line is none.
inline std::string started_id(const std::string& line)
{
    std::smatch m;
    static const std::regex started("\\|<\\?xml version=\"1.0\" encoding=\"UTF-8\"\\?><MonitorStartResponse "
                                    "xmlns=\"http://www.ecma-international.org/standards/ecma-354/appl_session\" "
                                    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><monitorCrossRefID>"
                                    "([0-9]+)</monitorCrossRefID><actualMonitorMediaClass><voice>true</voice>"
                                    "<im>true</im></actualMonitorMediaClass></MonitorStartResponse>$");
    return std::regex_search(line, m, started) && m[1].str() != "0" ? m[1].str() : "";
}

// The event lines (invoke id "9999") of the output, without their invoke id.
inline std::vector<std::string> event_lines(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (line.rfind("9999|", 0) == 0)
            out.push_back(line.substr(5));
    return out;
}

// The lines that are no events, in order.
inline std::vector<std::string> reply_lines(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (line.rfind("9999|", 0) != 0)
            out.push_back(line);
    return out;
}

// The events of one monitor, in order.
inline std::vector<std::string> events_of(const std::vector<std::string>& events, const std::string& id)
{
    std::vector<std::string> out;
    for (const std::string& e : events)
        if (e.find("<monitorCrossRefID>" + id + "</monitorCrossRefID>") != std::string::npos)
            out.push_back(e);
    return out;
}

// The callID of an event; "" when it names none.
inline std::string call_id_of(const std::string& event)
{
    std::smatch m;
    return std::regex_search(event, m, std::regex("<callID>([^<]*)</callID>")) ? m[1].str() : "";
}

}  // namespace csta_daemon_fixture

class csta_daemon_test : public daemon_test {
protected:
    int step_files = 0;

    // A start with thousands of rows may take a minute on a loaded machine.
    void start_csta(const std::string& extra = "", int seconds = 20)
    {
        write_settings("<log_level>9</log_level><soap_trusted_ip>127.0.0.3</soap_trusted_ip>"
                       "<blacklist_period>60000</blacklist_period>" + extra);
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, seconds)) << err();
    }

    // The command that runs the steps (see tests/web/csta_peer.py) on one connection.
    std::string steps_command(const std::vector<std::string>& lines, const std::string& options, int port)
    {
        return csta_daemon_fixture::csta_steps_command(dir + "/../steps" + std::to_string(step_files++) + ".txt",
                                                       lines, options, port ? port : http_port);
    }

    // Runs the steps; their output.
    std::string steps(const std::vector<std::string>& lines, const std::string& options = "", int port = 0)
    {
        return command_output(steps_command(lines, options, port));
    }

    // Runs the steps while the test goes on; get() gives their output.
    std::future<std::string> steps_in_background(const std::vector<std::string>& lines,
                                                 const std::string& options = "", int port = 0)
    {
        std::string command = steps_command(lines, options, port);
        return std::async(std::launch::async, [command] { return command_output(command); });
    }

    // A file name for the "ready" and "await" steps.
    std::string signal_file(const std::string& name) const { return dir + "/../signal-" + name; }

    std::string err() const { return slurp_file(stderr_path); }
};
