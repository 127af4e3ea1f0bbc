// tests/common/config_daemon/config_daemon_main.cpp -- config_tar_daemon: the
// daemon with a test hook that makes and restores configuration archives as
// the web administration's download and restore form will, and reads and
// writes table cells and settings in the running daemon. Built only with the
// tests; black-box tests start it like pbx.
//
// It listens on 127.0.0.1, on the TCP port in the environment variable
// PBX_CONFIG_DAEMON_PORT, and takes one command a line (LF ends it, a CR
// before the LF is dropped); each command gets one answer line:
//   backup <file>                    -> "backup <bytes>": make_config_tar
//                                       written to <file> (0: it failed)
//   restore <file>                   -> "restore ok" or "restore refused":
//                                       load_config_tar of the file's bytes
//   set <table> <row|new> <column> <value>
//                                    -> "row <id>": the cell written (and
//                                       the change callback told)
//   get <table> <row> <column>       -> "value <cell>"
//   setting <name> <value>           -> "setting <name>": stored and saved
// Anything else gets "error".
//
// All of it runs on the HTTP worker with ctrl_run_mutex held, where the web
// forms run: a timer polls the sockets every 10 ms.
#include <string>
#include <vector>

#include "db/config_tar.h"
#include "db/schema.h"
#include "frame/process.h"
#include "runtime/files.h"
#include "runtime/timeout.h"
#include "settings/settings.h"
#include "tests/common/line_hook_daemon.h"

namespace {


std::string std_of(const str& s)
{
    return std::string(s.length() ? s.data() : "", (size_t)s.length());
}

str str_of(const std::string& s)
{
    return str(s.data(), (int)s.size());
}

// The words of a line: blank-separated, the last one keeping the rest.
std::vector<std::string> words_of(const std::string& line, size_t max_words)
{
    std::vector<std::string> out;
    size_t p = 0;
    while (p < line.size() && out.size() + 1 < max_words) {
        size_t blank = line.find(' ', p);
        if (blank == std::string::npos)
            break;
        out.push_back(line.substr(p, blank - p));
        p = blank + 1;
    }
    out.push_back(line.substr(p));
    return out;
}

std::string run(const std::string& line)
{
    std::vector<std::string> w = words_of(line, 5);
    if (w.size() == 2 && w[0] == "backup") {
        str archive = make_config_tar();
        if (!archive.empty() && !write_file(archive, str_of(w[1])))
            return "error";
        return "backup " + std::to_string(archive.length());
    }
    if (w.size() == 2 && w[0] == "restore")
        return load_config_tar(read_file(str_of(w[1]), true)) ? "restore ok" : "restore refused";
    if (w.size() == 5 && w[0] == "set") {
        table& t = find_table(str_of(w[1]));
        int row = w[2] == "new" ? t.new_row(false) : atoi(w[2].c_str());
        t.set(row, str_of(w[3]), str_of(w[4]), true, true);
        t.write_index();
        return "row " + std::to_string(row);
    }
    if (w.size() == 4 && w[0] == "get")
        return "value " + std_of(find_table(str_of(w[1])).get(atoi(w[2].c_str()), str_of(w[3])));
    std::vector<std::string> s = words_of(line, 3);
    if (s.size() == 3 && s[0] == "setting") {
        set_setting(find_setting_id(str_of(s[1])), str_of(s[2]), true);
        return "setting " + s[1];
    }
    return "error";
}

}  // namespace

int main(int argc, char** argv)
{
    run_line_hook_daemon(argc, argv, "PBX_CONFIG_DAEMON_PORT", run);
}
