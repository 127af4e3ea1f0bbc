// frame/command_line.cpp -- parse_command_line, usage_text, print_usage.
#include "frame/command_line.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "frame/process.h"

// Turns the program's arguments into a command_line and builds the texts that answer them.
// parse_command_line walks the arguments once, trying version and help first, then the plain
// flags, then the options with a value; the first one that nothing accepts ends the walk with an
// error and the usage. Options take effect as they are met, so a repeated value replaces the
// earlier one, and a --dir has already moved the process when a later option fails. usage_text and
// help_text share this table, whose first entry must stay the heading because help_text skips it.
static const char* const usage_lines[] = {
    "usage: tiller",
    "--no-daemon: Do not detach from tty",
    "--dir <dir>: Set root directory",
    "--http-port <n>: set http port",
    "--https-port <n>: set https port",
    "--http-dir <dir>: Set http dir",
    "--version: report version",
    "--log: Set log level",
    "--no-check-ports: Don't check ports during startup",
    "--flash: Assume slow file system",
    "--ipv4 <true|false>: Use IPv4",
    "--ipv6 <true|false>: Use IPv6",
    "--config <f>: read configuration from file f",
    "--pidfile <f>: Write PID to file f",
    "--default <f>: read default config from file f",
};

str usage_text()
{
    str out;
    for (const char* line : usage_lines) {
        out.append(line);
        out.append("\r\n");
    }
    return out;
}

str help_text(const char* program)
{
    const char* slash = program ? strrchr(program, '/') : nullptr;
    // "/usr/sbin/pbx" becomes "pbx", a name without a slash is used whole, and a null or empty one
    // falls back to "pbx".
    const char* name = slash ? slash + 1 : (program && *program ? program : "pbx");
    str out = str::format("usage: %s [options]\n", name);
    // The first usage line names the program; the options follow as they are.
    for (size_t i = 1; i < sizeof(usage_lines) / sizeof(usage_lines[0]); i++) {
        out.append("  ");
        out.append(usage_lines[i]);
        out.append("\n");
    }
    // --help is not in usage_lines, so the usage printed after an error does not list it.
    out.append("  --help, -h: print this text\n");
    return out;
}

void print_usage()
{
    str text = usage_text();
    fwrite(text.data(), 1, (size_t)text.length(), stderr);
}

str http_dir_with_separator(const str& dir)
{
    if (dir.empty())
        return "/";
    char last = (char)dir.at(dir.length() - 1);
    if (last == '/' || last == '\\')
        return dir;
    str out = dir;
    // "www" becomes "www/", while a text holding a backslash gets a backslash at its end.
    out.append(dir.contains('\\') ? '\\' : '/');
    return out;
}

// Nothing is logged yet, so a directory that cannot be entered only leaves
// the process where it was started.
static bool change_directory(const str& dir)
{
    str path = dir;
    return chdir(path.c_str()) == 0;
}

// The options that take an argument and what they do with it.
static bool apply_valued(const char* name, const str& value, command_line& out)
{
    // The names handled here must match the list in takes_argument. The parser ignores the result
    // of this function, so a name found only in that list would swallow its argument without
    // effect. For --ipv4 and --ipv6, any value but "true" in upper or lower case means off, "1"
    // and "yes" included.
    if (strcmp(name, "--http-port") == 0)
        out.http_port = value.to_int();
    else if (strcmp(name, "--https-port") == 0)
        out.https_port = value.to_int();
    else if (strcmp(name, "--http-dir") == 0) {
        out.has_http_dir = true;
        out.http_dir = http_dir_with_separator(value);
    } else if (strcmp(name, "--log") == 0)
        out.log_level = value.to_int();
    else if (strcmp(name, "--config") == 0) {
        // The flag tells an empty name that was given from an option that was left out.
        out.has_config = true;
        out.config = value;
    } else if (strcmp(name, "--pidfile") == 0) {
        out.has_pid_file = true;
        out.pid_file = value;
    } else if (strcmp(name, "--default") == 0) {
        out.has_default = true;
        out.default_config = value;
    } else if (strcmp(name, "--dir") == 0) {
        if (!value.empty())
            change_directory(value);
    } else if (strcmp(name, "--ipv4") == 0)
        out.ipv4 = value.equals_nocase("true");
    else if (strcmp(name, "--ipv6") == 0)
        out.ipv6 = value.equals_nocase("true");
    else
        return false;
    return true;
}

static bool apply_flag(const char* name, command_line& out)
{
    if (strcmp(name, "--no-daemon") == 0)
        out.daemon = false;
    else if (strcmp(name, "--no-check-ports") == 0)
        out.check_ports = false;
    else if (strcmp(name, "--flash") == 0)
        out.flash = true;
    else
        return false;
    return true;
}

static bool takes_argument(const char* name)
{
    static const char* const valued[] = {"--http-port", "--https-port", "--http-dir", "--log", "--config",
                                         "--pidfile", "--default", "--dir", "--ipv4", "--ipv6"};
    for (const char* v : valued)
        if (strcmp(name, v) == 0)
            return true;
    return false;
}

int parse_command_line(int argc, const char* const* argv, command_line& out, str& out_message)
{
    for (int i = 1; i < argc; i++) {
        const char* name = argv[i];
        if (strcmp(name, "--version") == 0) {
            out_message = str::format("Version: %s\n", pbx_version);
            return 0;
        }
        if (strcmp(name, "--help") == 0 || strcmp(name, "-h") == 0) {
            out.help = true;
            out_message = help_text(argv[0]);
            return 0;
        }
        if (apply_flag(name, out))
            continue;
        // The next word is taken as the value whatever it looks like: "--config --flash" names the
        // file "--flash". A valued option in last place fails this test and ends in the error
        // below.
        if (takes_argument(name) && i + 1 < argc) {
            apply_valued(name, str(argv[i + 1]), out);
            i++;
            continue;
        }
        out_message = str::format("Error parsing %s\n", name);
        out_message.append(usage_text());
        return 1;
    }
    return command_line_go_on;
}
