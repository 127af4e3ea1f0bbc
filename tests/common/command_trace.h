// tests/common/command_trace.h -- reading the trace of core commands that
// pbx_test_bus writes (PBX_TEST_BUS_COMMAND_TRACE): one command per line.
#pragma once

#include <string>

// The lines of the trace text that hold the command and name the object
// ("<Name>7</Name>", as trunk commands do).
inline int command_trace_count(const std::string& trace, const std::string& command, const std::string& name)
{
    int n = 0;
    size_t from = 0;
    while ((from = trace.find(command, from)) != std::string::npos) {
        size_t end = trace.find('\n', from);
        std::string line = trace.substr(from, end - from);
        if (line.find("<Name>" + name + "</Name>") != std::string::npos)
            n++;
        from = end;
    }
    return n;
}
