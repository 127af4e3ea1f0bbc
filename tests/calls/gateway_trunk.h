// tests/calls/gateway_trunk.h -- a provider's gateway calling in through a
// trunk: trunk 1 "prov" of domain 1, known by the gateway's address and
// port, sends every call to one account; the gateway is sipp with
// tests/trunkcalls/scenarios/uac_trunk_caller.xml on that port.
#pragma once

#include <string>

#include "tests/common/row_files.h"

// The trunk row: the gateway at 127.0.0.1:gateway_port, every call to the
// account named, further columns in extra.
inline void write_gateway_trunk(const std::string& dir, int gateway_port, const std::string& account,
                                const row_cells& extra = {})
{
    row_cells trunk = {{"name", "prov"},
                       {"type", "gateway"},
                       {"domain", "1"},
                       {"aadr", "127.0.0.1:" + std::to_string(gateway_port)},
                       {"dial_extension", account}};
    trunk.insert(trunk.end(), extra.begin(), extra.end());
    write_row_file(dir, "trunks", 1, trunk);
}

// The line the daemon logs once it knows the gateway's address: calls from
// there are taken for the trunk's from then on.
inline std::string gateway_trunk_ready_line(int gateway_port)
{
    return "Trunk 1 (prov) is associated with the following addresses: 127.0.0.1:" + std::to_string(gateway_port);
}
