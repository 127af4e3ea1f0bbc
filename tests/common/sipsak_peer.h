// tests/common/sipsak_peer.h -- sipsak, an independent SIP tool, registering
// alice (password alice-secret) at a daemon on 127.0.0.1: what it printed,
// whether it ended content, and the Call-ID of its REGISTERs.
#pragma once

#include <regex>
#include <string>

#include "tests/common/command_output.h"

struct sipsak_registration {
    std::string output;     // everything sipsak printed (-vvv)
    bool ok = false;        // it exited 0: the registrar answered 200
    std::string call_id;    // of its REGISTERs, "" when none was printed
};

// One registration with Digest, asking for expires seconds. The arguments are
// the test's own numbers: nothing from outside reaches the shell.
inline sipsak_registration sipsak_register(int sip_port, int expires)
{
    sipsak_registration r;
    r.output = command_output("timeout 20 sipsak -U -i -vvv -x " + std::to_string(expires) +
                              " -u alice -a alice-secret -s sip:alice@127.0.0.1:" + std::to_string(sip_port) +
                              " 2>&1; echo exit=$?");
    r.ok = r.output.find("exit=0") != std::string::npos;
    std::smatch m;
    if (std::regex_search(r.output, m, std::regex("\nCall-ID: ([^\r\n]+)")))
        r.call_id = m[1];
    return r;
}
