// tests/ivr/attendant_replay_steps.h -- the steps and the summary of the
// attendant's replays through the application's end of the bus
// (calls_bus_replay): a call object 1 with the caller's leg 1 (port 7) and a
// called leg 2 (port 8), events on them, and the printed lines cut down to
// the prompts, timers, commands, log lines and rows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/bus_replay.h"

namespace attendant_replay_steps {


// The rows of an account of domain 1: `users`, its alias and its name.
inline void add_account(std::vector<std::string>& rows, const char* id, const char* type, const char* detail,
                 const char* name)
{
    const std::string u = std::string("!set\tusers\t") + id + "\t", a = std::string("!set\tuser_alias\t") + id + "\t";
    for (const std::string& row : {u + "domain\t1", u + "type\t" + type, u + "id\t" + detail, u + "alias\t" + id,
                                   a + "user\t" + id, a + "domain\t1", a + "name\t" + name})
        rows.push_back(row);
}

const std::vector<std::string> legs_of_call = {
    "!set\tcobjs\t1\ttype\tattendant", "!set\tcobjs\t1\tleg\t1", "!set\tcobjs\t1\tdomain\t1",
    "!set\tlegs\t1\tref\t1",           "!set\tlegs\t1\tid\t7",   "!set\tlegs\t2\tref\t1",
    "!set\tlegs\t2\tid\t8",
};

const std::string at_attendant = "!set\tcobjs\t1\tiu\t16";

inline std::string state(const char* word)
{
    return std::string("!set\tcobjs\t1\tis\t") + word;
}

inline std::string attendant_column(const char* column, const char* value)
{
    return std::string("!set\tattendants\t4\t") + column + "\t" + value;
}

inline std::string eof()
{
    return bus_replay_event("<sns:DialogEOF><Call-ID>7</Call-ID><File>x.wav</File></sns:DialogEOF>");
}

inline std::string timer(const char* name, const char* argument = "")
{
    return bus_replay_event(std::string("<sns:DialogTimoutReport><Call-ID>7</Call-ID><Arg1>") + name +
                            "</Arg1><Arg2>" + argument + "</Arg2></sns:DialogTimoutReport>");
}

// An event of the kind on the leg at the port, with more elements inside.
inline std::string on_leg(const char* kind, const char* port, const std::string& inner = "")
{
    return bus_replay_event(std::string("<sns:") + kind + "><Call-ID>" + port + "</Call-ID>" + inner + "</sns:" +
                            kind + ">");
}

const std::string script_row = "!rows\tcobjs\tis\ti1\ti7";

// The text between <tag> and </tag> in the line; empty when absent.
inline std::string element(const std::string& line, const std::string& tag)
{
    size_t open = line.find("<" + tag + ">");
    if (open == std::string::npos)
        return "";
    open += tag.size() + 2;
    size_t close = line.find("</" + tag + ">", open);
    return close == std::string::npos ? "" : line.substr(open, close - open);
}

// One short line per printed line that matters here:
//   "play <port> [<list>]"            a prompt list (SetDialogState with a file)
//   "state <port> <code> <reason>"    a SetDialogState without a file
//   "timer <port> <name> <ms>"        a dialog timer armed (ms empty: cleared)
//   "srv <command> <port or file>"    any other command, by element name
//   log, event and row lines as printed.
inline std::vector<std::string> summary(const std::vector<std::string>& out)
{
    std::vector<std::string> lines;
    for (const std::string& line : out) {
        if (line.rfind("srv ", 0) != 0) {
            lines.push_back(line);
            continue;
        }
        std::string port = element(line, "CallID");
        if (port.empty())
            port = element(line, "Name");   // DeleteFile
        if (line.find("<sns:SetDialogState>") != std::string::npos) {
            std::string file = element(line, "PlayFile");
            if (!file.empty())
                lines.push_back("play " + port + " [" + file + "]");
            else
                lines.push_back("state " + port + " " + element(line, "StateCode") + " " +
                                element(line, "StateReason"));
        } else if (line.find("<sns:SetDialogTimeout>") != std::string::npos) {
            lines.push_back("timer " + port + " " + element(line, "Arg1") + " " + element(line, "Expires"));
        } else {
            size_t open = line.find("<sns:");
            size_t end = line.find_first_of("> ", open);
            lines.push_back("srv " + (open == std::string::npos ? line : line.substr(open + 5, end - open - 5)) + " " +
                            port);
        }
    }
    return lines;
}

struct dialogue_case {
    const char* why;
    std::vector<std::string> steps;   // after the accounts and the call's legs
    std::vector<std::string> expected;
};

inline void run_cases(const std::vector<std::string>& accounts, const std::vector<dialogue_case>& cases)
{
    for (const dialogue_case& c : cases) {
        std::vector<std::string> steps = accounts;
        steps.insert(steps.end(), legs_of_call.begin(), legs_of_call.end());
        steps.insert(steps.end(), c.steps.begin(), c.steps.end());
        std::vector<std::string> out = bus_replay(steps, "--log 3:9");
        EXPECT_EQ(bus_replay_joined(summary(out)), bus_replay_joined(c.expected)) << c.why;
    }
}

}  // namespace attendant_replay_steps
