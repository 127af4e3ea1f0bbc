// tests/common/bus_replay.h -- runs calls_bus_replay (tests/calls/programs) on
// a list of event texts and returns the lines it printed.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "corebus/bus_envelope.h"
#include "tests/common/bus_line.h"
#include "tests/common/command_output.h"
#include "tests/common/test_paths.h"

// Every line calls_bus_replay printed for the texts, one text a line in; the
// arguments (such as "--log 9:5") go on its command line as they stand.
inline std::vector<std::string> bus_replay(const std::vector<std::string>& texts, const std::string& args = "")
{
    char input[] = "/tmp/bus_replay_input.XXXXXX";
    int fd = mkstemp(input);
    if (fd < 0)
        return {"mkstemp failed"};
    close(fd);
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        for (const std::string& t : texts)
            out << bus_line_escape(t) << "\n";
    }
    std::string printed =
        command_output(std::string(PBX_BIN_DIR) + "/calls_bus_replay " + args + " < " + input + " 2>/dev/null");
    unlink(input);
    std::vector<std::string> lines;
    std::istringstream in(printed);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Only the "event <name> <content>" lines of bus_replay: what reached the
// test bus client's tap, whatever the handlers logged.
inline std::vector<std::string> bus_replay_events(const std::vector<std::string>& texts, const std::string& args = "")
{
    std::vector<std::string> events;
    for (const std::string& line : bus_replay(texts, args))
        if (line.rfind("event ", 0) == 0)
            events.push_back(line);
    return events;
}

// An event body in the envelope the core posts, as a line for bus_replay.
inline std::string bus_replay_event(const std::string& body)
{
    str e = bus_event_envelope(str(body.data(), (int)body.size()));
    return std::string(e.length() ? e.data() : "", (size_t)e.length());
}

// The line bus_replay prints for a command body the application queued.
inline std::string bus_replay_srv(const str& body)
{
    str e = bus_command_envelope(body);
    return "srv " + bus_line_escape(std::string(e.length() ? e.data() : "", (size_t)e.length()));
}

// The printed lines one after another, each ended by LF, for one expectation.
inline std::string bus_replay_joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}
