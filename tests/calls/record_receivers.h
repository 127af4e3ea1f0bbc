// tests/calls/record_receivers.h -- the receivers a daemon test points a
// domain's `cdr_adr` at: the python3 SOAP recorder of the call-record tests
// (each POST a line, each body a file in the test's folder) and nc
// listening for TCP lines. Both listen before the daemon starts.
#pragma once

#include <sys/socket.h>

#include <cstdlib>
#include <string>

#include "tests/common/daemon_runner.h"
#include "tests/common/ports.h"
#include "tests/common/test_paths.h"
#include "tests/net/peer_process.h"

struct record_receivers {
    peer_process recorder;
    peer_process nc;
    // The destination list naming both: "http://127.0.0.1:P/cdr
    // cdr:127.0.0.1:Q"; empty until start succeeded.
    std::string cdr_adr;

    // Starts both, the recorder writing its bodies into folder; false, with
    // the reason in failure, when either did not come up.
    bool start(const std::string& folder, std::string& failure)
    {
        if (!recorder.start({"/usr/bin/python3", std::string(PBX_SOURCE_DIR) + "/tests/trunkcalls/cdr_recorder.py", folder})) {
            failure = "the recorder did not start";
            return false;
        }
        std::string first = recorder.read_line(10000);
        if (first.rfind("PORT ", 0) != 0) {
            failure = "the recorder said: " + first;
            return false;
        }
        int line_port = free_port(SOCK_STREAM);
        if (!nc.start({"/bin/nc", "-d", "-k", "-l", "127.0.0.1", std::to_string(line_port)}) ||
            !wait_tcp_listening(line_port, 10000)) {
            failure = "nc does not listen";
            return false;
        }
        cdr_adr = "http://127.0.0.1:" + first.substr(5) + "/cdr cdr:127.0.0.1:" + std::to_string(line_port);
        return true;
    }

    // The recorder's n-th POST (from 1), waited for up to 20 s: true when it
    // went to /cdr with SOAPAction Trunk-CDR and Content-Type text/xml and
    // xmllint accepts its body, whose file is then in file; else the reason
    // in failure.
    bool next_post(const std::string& folder, int n, std::string& file, std::string& failure)
    {
        std::string post = recorder.read_line(20000);
        file = folder + "/body-" + std::to_string(n) + ".xml";
        if (post != "POST /cdr Trunk-CDR text/xml " + file) {
            failure = "the recorder took: " + post;
            return false;
        }
        std::string lint = folder + "/lint-" + std::to_string(n) + ".txt";
        if (system(("xmllint --noout '" + file + "' > '" + lint + "' 2>&1").c_str()) != 0) {
            failure = "xmllint: " + slurp_file(lint) + "\n" + slurp_file(file);
            return false;
        }
        return true;
    }
};
