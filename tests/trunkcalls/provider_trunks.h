// tests/trunkcalls/provider_trunks.h -- two gateway trunks of domain 1 whose
// providers are sipp peers on the ports given, "prov" (trunk 1) and "second"
// (trunk 3), and the domain's dial plan 1 that sends every number starting
// with 0 to "prov" and, as its next entry, to "second". The domain row needs
// provider_domain_cells() to use the plan. For the calls the system places
// itself (click-to-dial, cell phones, callbacks) in daemon tests.
#pragma once

#include <string>

#include "tests/common/daemon_runner.h"
#include "tests/common/row_files.h"
#include "tests/common/test_paths.h"

// The domain cells that make dial plan 1 the domain's own.
inline row_cells provider_domain_cells()
{
    return {{"country_code", "49"}, {"area_code", "030"}, {"default_dialplan", "1"}, {"camp_enabled", "false"}};
}

// Trunks 1 and 3 and the plan's entries; failover is trunk 1's rule.
inline void write_provider_trunks(const std::string& dir, int first_port, int second_port,
                                  const std::string& failover = "")
{
    write_row_file(dir, "trunks", 1,
                   {{"name", "prov"}, {"type", "gateway"}, {"domain", "1"},
                    {"reg_registrar", "127.0.0.1:" + std::to_string(first_port)}, {"glob", "noplus"},
                    {"failover", failover}});
    write_row_file(dir, "trunks", 3,
                   {{"name", "second"}, {"type", "gateway"}, {"domain", "1"},
                    {"reg_registrar", "127.0.0.1:" + std::to_string(second_port)}, {"glob", "noplus"}});
    write_row_file(dir, "dial_plan", 1, {{"name", "Out"}, {"domain", "1"}});
    // "0*" puts back the 0 that the pattern takes: the whole number is dialled.
    write_row_file(dir, "dial_plan_entry", 1,
                   {{"id", "1"}, {"preference", "10"}, {"trunk", "1"}, {"pattern", "0*"}, {"replacement", "0*"}});
    write_row_file(dir, "dial_plan_entry", 2,
                   {{"id", "1"}, {"preference", "20"}, {"trunk", "3"}, {"pattern", "0*"}, {"replacement", "0*"}});
}

// A provider scenario that refuses every call with the code and reason,
// written as a file into the folder under the name given; its path. sipp
// reads a response code before it replaces keys, so the code goes into a
// copy of the template.
inline std::string write_refusing_provider_scenario(const std::string& folder, const std::string& name,
                                                    const std::string& code, const std::string& reason)
{
    std::string text =
        slurp_file(std::string(PBX_SOURCE_DIR) + "/tests/trunkcalls/scenarios/uas_trunk_refuses_template.xml");
    for (size_t at = text.find("@CODE@ @REASON@"); at != std::string::npos; at = text.find("@CODE@ @REASON@"))
        text.replace(at, 15, code + " " + reason);
    std::string path = folder + "/" + name + ".xml";
    write_text_file(path, text);
    return path;
}
