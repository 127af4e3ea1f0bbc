// frame/command_line.h -- the options of the pbx command line and its usage text.
// Owns:    nothing; the parsed values go to the caller.
// Lock:    none: runs on main before anything else.
// Runs on: main.
#pragma once

#include "runtime/str.h"

struct command_line {
    int http_port = 0;          // 0: not given
    int https_port = 0;
    int log_level = -1;         // -1: not given
    bool has_pid_file = false;
    str pid_file;
    bool has_config = false;    // --config given: settings file name
    str config;
    bool has_default = false;   // --default given: default configuration name
    str default_config;
    bool has_http_dir = false;
    str http_dir;               // with its separator already appended
    bool ipv4 = true;
    bool ipv6 = true;
    bool daemon = true;
    bool check_ports = true;
    bool flash = false;
    bool help = false;          // --help or -h: the usage went to out_message
};

// Result of parse_command_line when start-up goes on.
const int command_line_go_on = -1;

// Reads argv[1..] in order. --dir changes the working directory at once. Returns
// command_line_go_on, or the exit code (0 after --version or --help, 1 after an
// unknown option or a missing argument) with out_message the text to print: on
// standard output after --help (out.help set), else on standard error.
int parse_command_line(int argc, const char* const* argv, command_line& out, str& out_message);

// The fifteen usage lines, each ended by CR LF.
str usage_text();
// The answer to --help: the usage under the program's own name (the last
// component of argv[0]), then a line for --help itself; ends with LF lines.
str help_text(const char* program);
// Writes usage_text to standard error.
void print_usage();

// --http-dir: a separator is appended unless the text ends in one (a backslash
// when the text holds one, else a slash).
str http_dir_with_separator(const str& dir);
