// tests/calls/programs/bus_replay.cpp -- calls_bus_replay: event texts through
// the application's end of the bus, without the daemon, with what came out
// printed in order. Every test of the application's event handling uses it.
//
//   calls_bus_replay [--dir DIR] [--walltime MS] [--rtimestamp NS] [--random N]
//                    [--log CATEGORY:LEVEL]
//
// --dir: the working directory whose pbx.xml and table row files are the
//   fixture; read as the daemon's configuration load reads them (the
//   directory is written to as the daemon would). Without it: the defaults
//   and empty tables in a temporary directory, removed at the end.
// --walltime, --rtimestamp: pin the two clocks (walltime_pin, rtimestamp_pin).
// --random: every random_int gives N (random_int_pin).
// --log: only that log category on, at that level (default: all at 9).
//
// Standard input holds the event texts, one a line, written as the test bus
// writes them to its peers: "\\" for a backslash, "\r" and "\n" for CR and LF.
// An empty line is an empty text. A line that starts with "!" is a step of
// the fixture instead, its words separated by TABs:
//   "!set", table, row, column, value   writes that cell (no row file, no
//                                       change callback), as the call model
//                                       writes its volatile tables; rows up
//                                       to that one are made as new rows;
//   "!rows", table, column...           prints "row <table> <id> <column>=<value>..."
//                                       for every row, in ascending id.
// For each text, in order, standard output gets:
//   "event process_tapi_request <content>"
//                                 for each TAPI request handed on, its
//                                 content "<Registration>row</Registration>
//                                 <Request>body, XML-escaped</Request>" (the
//                                 registration, trunk and system events have
//                                 real handlers: their answers show as "srv"),
//   "log <level> <text>"          for each log line that passes --log,
//   "srv <text>"                  for each text given to queue_srv_message,
//   "host reboot"                 for each restart of the host asked for,
// each value escaped like the input. Mail is queued in spool/ of the
// directory (the senders of email/ are wired, with a global sender).
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <list>
#include <string>
#include <vector>

#include "tests/calls/mailbox_recording_table.h"
#include "tests/common/calls_wiring.h"
#include "tests/calls/conference_recording_table.h"
#include "calls/sns_bus.h"
#include "calls/tapi_hooks.h"
#include "corebus/corebus.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "runtime/time.h"
#include "runtime/xml.h"
#include "settings/process_state.h"
#include "settings/settings.h"
#include "tests/common/bus_line.h"
#include "tests/common/email_wiring.h"
#include "tests/common/ivr_wiring.h"
#include "tests/common/rooms_wiring.h"
#include "tests/common/trunkcalls_wiring.h"

namespace {

std::string std_of(const str& s)
{
    return std::string(s.length() ? s.data() : "", (size_t)s.length());
}

void print_log_lines()
{
    log_mutex.lock();
    std::list<log_entry> lines;
    lines.swap(log_entries);
    log_mutex.unlock();
    for (const log_entry& e : lines)
        std::cout << "log " << e.level << " " << bus_line_escape(std_of(e.text)) << "\n";
}

void print_tapi_request(int registration_id, const str& body)
{
    print_log_lines();   // what the handler logged comes first
    str content = str::format("<Registration>%d</Registration><Request>%s</Request>", registration_id,
                              xml_escape(body));
    std::cout << "event process_tapi_request " << bus_line_escape(std_of(content)) << "\n";
}

void print_reboot()
{
    print_log_lines();
    std::cout << "host reboot\n";
}

void print_commands()
{
    std::list<str> texts;
    srv_queue_mutex.lock();
    texts.swap(srv_queue);
    srv_queue_mutex.unlock();
    for (const str& t : texts)
        std::cout << "srv " << bus_line_escape(std_of(t)) << "\n";
}

std::vector<std::string> tab_words(const std::string& line)
{
    std::vector<std::string> words;
    size_t p = 0;
    for (size_t tab; (tab = line.find('\t', p)) != std::string::npos; p = tab + 1)
        words.push_back(line.substr(p, tab - p));
    words.push_back(line.substr(p));
    return words;
}

str str_of(const std::string& s)
{
    return str(s.data(), (int)s.size());
}

// find_table keeps `legs` from outside input; the fixture is no outsider.
table& fixture_table(const std::string& name)
{
    return name == "legs" ? legs : find_table(str_of(name));
}

void run_fixture_step(const std::string& line)
{
    std::vector<std::string> w = tab_words(line.substr(1));
    if (w[0] == "set" && w.size() == 5) {
        table& t = fixture_table(w[1]);
        int row = atoi(w[2].c_str());
        // The volatile tables make rows only by new_row, numbered from 1.
        while (row > 0 && !t.has_row(row) && t.new_row(false) != 0) {
        }
        t.set(row, str_of(w[3]), str_of(w[4]), false, false);
    } else if (w[0] == "rows" && w.size() >= 2) {
        table& t = fixture_table(w[1]);
        for (int id : t.list_rows(1 << 30, 0, false)) {
            std::cout << "row " << w[1] << " " << id;
            for (size_t c = 2; c < w.size(); c++)
                std::cout << " " << w[c] << "=" << bus_line_escape(std_of(t.get(id, str_of(w[c]))));
            std::cout << "\n";
        }
    } else {
        std::cout << "bad step " << bus_line_escape(line) << "\n";
    }
}

bool option_value(int argc, char** argv, int& i, const char* name, const char*& out)
{
    if (std::string(argv[i]) != name || i + 1 >= argc)
        return false;
    out = argv[++i];
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* dir = nullptr;
    const char* value = nullptr;
    int log_category = -1;
    int log_level = 9;
    for (int i = 1; i < argc; i++) {
        if (option_value(argc, argv, i, "--dir", dir))
            continue;
        if (option_value(argc, argv, i, "--log", value) && sscanf(value, "%d:%d", &log_category, &log_level) == 2)
            continue;
        if (option_value(argc, argv, i, "--walltime", value))
            walltime_pin(strtoull(value, nullptr, 10));
        else if (option_value(argc, argv, i, "--rtimestamp", value))
            rtimestamp_pin(strtoll(value, nullptr, 10));
        else if (option_value(argc, argv, i, "--random", value))
            random_int_pin(atoi(value));
        else {
            fprintf(stderr, "usage: %s [--dir DIR] [--walltime MS] [--rtimestamp NS] [--random N] "
                            "[--log CATEGORY:LEVEL]\n", argv[0]);
            return 2;
        }
    }
    char scratch[] = "/tmp/bus_replay.XXXXXX";
    bool own_dir = !dir;
    if (own_dir && !(dir = mkdtemp(scratch))) {
        perror("mkdtemp");
        return 1;
    }
    if (chdir(dir) != 0) {
        perror(dir);
        return 1;
    }
    load_settings();
    load_table_schema();
    log_up = true;
    set_log_level(log_level);
    for (int c = 0; c < 15; c++)
        set_log_category(c, log_category < 0 || c == log_category);
    set_log_file("");
    set_log_limit(-1);
    print_log_lines();   // the load's own lines are not the replay's
    tapi_calls.process_request = print_tapi_request;
    // As the daemon's start does: the registration handlers answer on the bus.
    wire_registration_answers();
    wire_ivr_helpers();
    // The messages are real; the mailbox script only names its methods.
    wire_mailbox_messages();
    record_mailbox_script();
    wire_trunk_calls();
    // Mail goes to spool/ of the directory, as the daemon queues it.
    wire_email_notices();
    // Conference calls reach a script that logs its method's name; the real
    // one has its own tests (tests/rooms/).
    record_conference_script();
    process_hook_table.reboot_system = print_reboot;

    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line[0] == '!') {
            run_fixture_step(line);
            continue;
        }
        std::string text = bus_line_unescape(line);
        dispatch_sns_event(str(text.data(), (int)text.size()));
        print_log_lines();
        print_commands();
    }
    std::cout.flush();
    if (own_dir) {
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }
    return 0;
}
