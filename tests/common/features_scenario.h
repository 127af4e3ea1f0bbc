// tests/common/features_scenario.h -- the real pbx started the first time
// with --default naming a document of doc/ as an operator adapts it: the
// addresses of the peers the document names (the provider, the mail server,
// the IVR application) replaced by the test's own ports. The features
// scenario starts doc/features.xml this way, with the prompts of the build
// and baresip phones of its extensions; the first-calls tests adapt
// doc/first.xml with the same function.
//
// With PBX_FEATURES_DIRECTORY set in the environment, start_features starts
// the daemon on a copy of that working directory instead (the configuration
// made through the pages by tests/common/browser_scenario.h, which holds the
// document's objects, the peer addresses 127.0.0.1:5070, :2525 and :8089
// among them): those addresses are replaced in the copied files as in the
// document, the test's settings are put into its pbx.xml, and a test's own
// additions to the document ("</Config>" replaced by SetEntry elements)
// become row files. Other replacements of a test cannot be applied to a
// directory: start_features then fails.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/baresip_peer.h"
#include "tests/common/command_output.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/line_daemon_client.h"
#include "tests/common/row_files.h"
#include "tests/common/test_paths.h"
#include "tests/common/wait_until.h"

// A text of a document and what the test puts in its place.
typedef std::vector<std::pair<std::string, std::string>> document_replacements;

// The rows of a table of the working directory as the row dumper prints
// them, one line each ("<table> <id> <column>=<cell> ...", with a blank at
// the end).
inline std::vector<std::string> dumped_table_rows(const std::string& dir, const std::string& table)
{
    std::string dump =
        command_output(std::string(PBX_BIN_DIR) + "/accounts_pbxdb '" + dir + "' dump-table " + table);
    std::vector<std::string> rows;
    for (size_t at = 0; at < dump.size();) {
        size_t end = dump.find('\n', at);
        if (end == std::string::npos)
            end = dump.size();
        std::string line = dump.substr(at, end - at);
        if (line.rfind(table + " ", 0) == 0)
            rows.push_back(line + " ");
        at = end + 1;
    }
    return rows;
}

// The document at source with every occurrence of each documented text
// replaced, written to path; false when a documented text does not stand in
// the document (the document changed: nothing to adapt).
inline bool write_adapted_document(const std::string& source, const std::string& path,
                                   const document_replacements& replacements)
{
    std::string text = slurp_file(source);
    for (const auto& r : replacements) {
        int replaced = 0;
        for (size_t at = text.find(r.first); at != std::string::npos; at = text.find(r.first, at)) {
            text.replace(at, r.first.size(), r.second);
            at += r.second.size();
            replaced++;
        }
        if (replaced == 0)
            return false;
    }
    write_text_file(path, text);
    return true;
}

const std::string features_document_path = std::string(PBX_SOURCE_DIR) + "/doc/features.xml";

// The working directory start_features starts on instead of the document
// (PBX_FEATURES_DIRECTORY); "" when the environment names none.
inline std::string features_directory()
{
    const char* from = getenv("PBX_FEATURES_DIRECTORY");
    return from ? from : "";
}

// The daemon on doc/features.xml: extensions 201-204 (password
// "Change-Me-<number>", mailbox PIN "20<last digit><last digit>"), the
// auto attendant 100, room 300, hunt group 400, paging group 450, queue 500,
// service flag 600, orbit 700, IVR node 900, trunk "prov". A test that
// reads the status dump runs the test build status_dump_daemon instead
// (use_line_daemon before the start).
class features_scenario_test : public line_daemon_test {
protected:
    int provider_port = 0;      // the trunk's provider (UDP on 127.0.0.1)
    int smtp_port = 0;          // the mail server
    int application_port = 0;   // the IVR node's application (HTTP)
    pid_t daemon_pid = 0;
    baresip_peer phone_201, phone_202, phone_203, phone_204;   // started by start_phones

    void SetUp() override
    {
        line_daemon_test::SetUp();
        provider_port = free_tcp_udp_port();
        smtp_port = free_tcp_udp_port();
        application_port = free_tcp_udp_port();
    }
    void TearDown() override
    {
        for (baresip_peer* p : {&phone_201, &phone_202, &phone_203, &phone_204})
            p->stop();
        line_daemon_test::TearDown();
    }

    baresip_peer& phone_of(int extension)
    {
        return extension == 201 ? phone_201 : extension == 202 ? phone_202 : extension == 203 ? phone_203 : phone_204;
    }

    // The daemon on the document (log level 9) and the phones of the
    // extensions, registered; a fatal failure when one does not come up.
    void start_with_phones(const std::vector<int>& extensions)
    {
        ASSERT_TRUE(start_features("<log_level>9</log_level>")) << err() << log_text();
        for (int e : extensions)
            ASSERT_TRUE(start_phone(phone_of(e), std::to_string(e))) << e << "\n"
                                                                     << phone_of(e).output() << log_text();
    }

    // Files of the test's peers go beside the daemon's directory.
    std::string folder() const { return dir.substr(0, dir.rfind('/')); }

    // The document with the peers' addresses of this test.
    document_replacements peer_addresses() const
    {
        return {{"127.0.0.1:5070", "127.0.0.1:" + std::to_string(provider_port)},
                {"127.0.0.1:2525", "127.0.0.1:" + std::to_string(smtp_port)},
                {"127.0.0.1:8089", "127.0.0.1:" + std::to_string(application_port)}};
    }

    // Starts pbx on the adapted document with the prompts of the build and
    // the settings (beside the ports), and further replacements of the
    // test's; false when the document could not be
    // adapted, the SIP and HTTP ports did not open or the restore was not
    // logged within 20 s.
    bool start_features(const std::string& settings, const document_replacements& more = {})
    {
        const char* from = getenv("PBX_FEATURES_DIRECTORY");
        if (from && *from)
            return start_from_directory(from, settings, more);
        std::string document = folder() + "/features.xml";
        document_replacements replacements = peer_addresses();
        replacements.insert(replacements.end(), more.begin(), more.end());
        if (!write_adapted_document(features_document_path, document, replacements))
            return false;
        copy_audio();
        write_settings(settings);
        std::vector<std::string> args = foreground_args();
        args.insert(args.end(), {"--default", document});
        daemon_pid = start(args);
        return wait_listening() && wait_log("Restoring default configuration", 20);
    }

    // start_features on a copy of the directory from (see the top).
    bool start_from_directory(const std::string& from, const std::string& settings,
                              const document_replacements& more)
    {
        std::string copied = command_output("cp -a '" + from + "/.' '" + dir + "/' && echo copied");
        if (copied.find("copied") == std::string::npos)
            return false;
        std::string files = command_output("grep -rlIF -e 127.0.0.1:5070 -e 127.0.0.1:2525 -e 127.0.0.1:8089 '" +
                                           dir + "'");
        for (size_t at = 0; at < files.size();) {
            size_t end = files.find('\n', at);
            if (end == std::string::npos)
                end = files.size();
            std::string path = files.substr(at, end - at);
            at = end + 1;
            if (!path.empty() && !write_adapted_document(path, path, peer_addresses_in(slurp_file(path))))
                return false;
        }
        for (const auto& r : more)
            if (r.first != "</Config>" || !write_set_entries(r.second))
                return false;
        write_text_file(dir + "/pbx.xml", merged_settings(slurp_file(dir + "/pbx.xml"), settings_text(settings)));
        daemon_pid = start(foreground_args());
        return wait_listening();
    }

    // The SIP ports and then the HTTP port open: the daemon opens its web
    // ports after its SIP ports, and a scenario's first SOAP request or page
    // may follow the start at once.
    bool wait_listening() { return wait_sip_ports(sip_port, 20) && wait_connect("127.0.0.1", http_port, 20); }

    // The peer addresses that stand in text.
    document_replacements peer_addresses_in(const std::string& text) const
    {
        document_replacements out;
        for (const auto& r : peer_addresses())
            if (text.find(r.first) != std::string::npos)
                out.push_back(r);
        return out;
    }

    // Each SetEntry element of the text as the row file it would write (at
    // the next free number when the row exists); false when there is none.
    bool write_set_entries(const std::string& text)
    {
        std::regex entry("<SetEntry table=\"([a-z_]+)\" row=\"([0-9]+)\">([\\s\\S]*?)</SetEntry>");
        std::regex column("<Column name=\"([a-z_0-9]+)\">([^<]*)</Column>");
        int written = 0;
        for (auto e = std::sregex_iterator(text.begin(), text.end(), entry); e != std::sregex_iterator(); ++e) {
            std::string table = (*e)[1].str(), body = (*e)[3].str();
            int row = std::stoi((*e)[2].str());
            std::string next = slurp_file(dir + "/" + table + "/index.txt");
            if (access((dir + "/" + table + "/" + std::to_string(row) + ".xml").c_str(), F_OK) == 0 && !next.empty())
                row = std::stoi(next);
            row_cells cells;
            for (auto c = std::sregex_iterator(body.begin(), body.end(), column); c != std::sregex_iterator(); ++c)
                cells.push_back({(*c)[1].str(), xml_unescaped((*c)[2].str())});
            write_row_file(dir, table, row, cells);
            written++;
        }
        return written > 0;
    }

    static std::string xml_unescaped(std::string text)
    {
        const std::pair<const char*, const char*> entities[] = {
            {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
        for (const auto& e : entities)
            for (size_t at = text.find(e.first); at != std::string::npos; at = text.find(e.first, at + 1))
                text.replace(at, strlen(e.first), e.second);
        return text;
    }

    // The settings file old with each element of the document fresh put in
    // place of its own.
    static std::string merged_settings(std::string old, const std::string& fresh)
    {
        std::regex element("<([a-z_0-9]+)>[^<]*</\\1>|<([a-z_0-9]+)/>");
        size_t body = fresh.find("<pbx-config>");
        std::string elements = body == std::string::npos ? fresh : fresh.substr(body + 12);
        std::string added;
        for (auto e = std::sregex_iterator(elements.begin(), elements.end(), element); e != std::sregex_iterator();
             ++e) {
            std::string name = (*e)[1].matched ? (*e)[1].str() : (*e)[2].str();
            if (name == "pbx-config")
                continue;
            std::regex own("<" + name + ">[^<]*</" + name + ">|<" + name + "/>");
            old = std::regex_replace(old, own, "");
            added += e->str();
        }
        size_t end = old.rfind("</pbx-config>");
        return end == std::string::npos ? old : old.substr(0, end) + added + old.substr(end);
    }

    // The row file of the account's details (its row of the table its type
    // names), found through its number: the document gives the details row
    // the account's number, the pages number each table's rows from 1. ""
    // when no account has the number.
    std::string details_file(const std::string& number) const
    {
        auto known = details_files.find(number);
        if (known != details_files.end())
            return known->second;
        std::string found = command_output("grep -l '<name>" + number + "</name>' '" + dir + "'/user_alias/*.xml");
        size_t slash = found.rfind('/', found.find(".xml"));
        if (found.empty() || slash == std::string::npos)
            return "";
        int alias = atoi(found.c_str() + slash + 1);
        int user = atoi(row_file_cell(dir, "user_alias", alias, "user").c_str());
        std::string path = dir + "/" + row_file_cell(dir, "users", user, "type") + "/" +
                           row_file_cell(dir, "users", user, "id") + ".xml";
        details_files[number] = path;
        return path;
    }
    mutable std::map<std::string, std::string> details_files;   // number -> its details row file

    static std::string password_of(const std::string& extension) { return "Change-Me-" + extension; }

    // The extension's phone registered at the daemon (extra config lines as
    // baresip_peer::start takes them); false when it did not register
    // within 20 s.
    bool start_phone(baresip_peer& phone, const std::string& extension, const std::vector<std::string>& extra = {})
    {
        return phone.start(extension + "@localhost", password_of(extension), sip_port, extra) &&
               phone.wait_for("[1 binding]", 20);
    }

    // How many events of the type ("CALL_ESTABLISHED", "CALL_CLOSED" ...)
    // the phone reported so far.
    static int events(baresip_peer& phone, const std::string& type)
    {
        return phone.count("\"type\":\"" + type + "\"");
    }

    // Until the phone has reported more events of the type than before;
    // false after seconds.
    static bool wait_more(baresip_peer& phone, const std::string& type, int before, int seconds)
    {
        return wait_until([&] { return events(phone, type) > before; }, seconds);
    }

    // The phone dials the star code; the daemon answers, confirms and ends
    // the call. True once the call closed (30 s at most).
    static bool dial_code(baresip_peer& phone, const std::string& code)
    {
        int closed = events(phone, "CALL_CLOSED");
        return phone.dial("sip:" + code + "@localhost") && wait_more(phone, "CALL_CLOSED", closed, 30);
    }

    // A wav file of seconds of the tone beside the daemon's directory (a
    // phone's voice); "" when sox failed.
    std::string tone_file(int hz, int seconds) const
    {
        std::string wav = folder() + "/tone-" + std::to_string(hz) + ".wav";
        std::string made = command_output("sox -n -r 8000 -c 1 -b 16 '" + wav + "' synth " +
                                          std::to_string(seconds) + " sine " + std::to_string(hz) +
                                          " vol 0.5 2>&1 && echo made");
        return made.find("made") == std::string::npos ? std::string() : wav;
    }

    // The rows of a table as the row dumper prints them, one line each
    // ("<table> <id> <column>=<cell> ...", with a blank at the end).
    std::vector<std::string> dumped_rows(const std::string& table) const
    {
        return dumped_table_rows(dir, table);
    }
};
