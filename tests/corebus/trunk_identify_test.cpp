// Which trunk a request from outside comes from, by the rules in their order:
// the line of our registration Contact, then the source address with the
// dialled number, the caller, the called user or the domain. The trunks are
// set up through the real command and discovery (literal addresses resolve
// at once); each case logs the rule that decided.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corebus/trunk_identify.h"
#include "tests/corebus/trunk_test_util.h"
#include "tests/common/corebus_wiring.h"

namespace trunk_identify_test {

// Runs a table of INVITEs through find_trunk and checks both the trunk chosen and the log line
// naming the rule. For each case the registry is emptied, the case's trunks are set up through
// SetupTrunk, and invite() builds a parsed packet with the source address, port and transport put
// in by hand. The trunks must exist before the packet is built, because a placeholder in the
// Request-URI is filled with a line value read from the live trunk. The log line matters as much
// as the name, since two rules can lead to the same trunk.
struct identify_case {
    // Also serves as the log marker of the case, besides being the message on failure.
    const char* why;
    // Dispatched in this order; a name that appears twice is set up and then changed, as with
    // trunk 23, first enabled and then disabled.
    std::vector<trunk_test_fields> trunks;
    std::string uri;          // Request-URI; "{line:N}" stands for trunk N's line
    std::string from;         // From URI
    // Split at the space and not at a colon, so an IPv6 address needs no brackets: "2001:db8::7
    // 5060".
    std::string source;       // "address port"
    int transport;
    std::string expected;     // the trunk's name, "" for none
    std::string line;         // the decision's log line
};

const int udp = sip_transport::udp;

std::vector<identify_case> identify_cases()
{
    // A rival on the same address, matching by address alone. Where it stands beside trunk 13, the
    // name would not prove the DID rule, because the last name wins between plain address matches
    // too; the log line does. Beside the outgoing-only trunk 24 it is the one that would be chosen
    // if the line were ignored.
    const trunk_test_fields plain = {{"Name", "11"}, {"Address", "192.0.2.10"}};
    return {
        {"an address literal matches from any port", {plain}, "sip:100@pbx.example", "sip:a@b.example",
         "192.0.2.10 5099", udp, "11", "Identify trunk (IP address match) 11"},
        {"a literal with a port matches that port by port", {{{"Name", "12"}, {"Address", "192.0.2.10:5080"}}},
         "sip:100@pbx.example", "sip:a@b.example", "192.0.2.10 5080", udp, "12",
         "Identify trunk (IP address/port match) 12"},
        {"a literal with a port matches no other port", {{{"Name", "12"}, {"Address", "192.0.2.10:5080"}}},
         "sip:100@pbx.example", "sip:a@b.example", "192.0.2.10 5081", udp, "", "Could not find a trunk (1 trunks)"},
        {"another address: none", {plain}, "sip:100@pbx.example", "sip:a@b.example", "192.0.2.11 5060", udp, "",
         "Could not find a trunk (1 trunks)"},
        {"a DID of the address decides before the address alone",
         {plain, {{"Name", "13"}, {"Address", "192.0.2.10"}, {"DID", "+4930123456 +4930123457"}}},
         "sip:+4930123457@pbx.example", "sip:a@b.example", "192.0.2.10 5060", udp, "13",
         "Identify trunk (IP address and DID match) 13"},
        {"Domains localhost matches every host, without addresses",
         {{{"Name", "14"}, {"Domains", "localhost"}}}, "sip:100@anything.example", "sip:a@b.example",
         "198.51.100.1 5060", udp, "14", "Identify trunk (domain name match) 14"},
        {"the domain with the address",
         {plain, {{"Name", "15"}, {"Address", "192.0.2.10"}, {"Domains", "pbx.example"}}}, "sip:100@PBX.example",
         "sip:a@b.example", "192.0.2.10 5060", udp, "15", "Identify trunk (IP address and domain match) 15"},
        {"the domain with address and port",
         {{{"Name", "16"}, {"Address", "192.0.2.10:5060"}, {"Domains", "pbx.example"}}}, "sip:100@pbx.example",
         "sip:a@b.example", "192.0.2.10 5060", udp, "16", "Identify trunk (IP address/port and domain match) 16"},
        {"a domain with addresses does not match from elsewhere",
         {{{"Name", "16"}, {"Address", "192.0.2.10"}, {"Domains", "pbx.example"}}}, "sip:100@pbx.example",
         "sip:a@b.example", "192.0.2.99 5060", udp, "", "Could not find a trunk (1 trunks)"},
        {"two trunks on one address: the last name wins",
         {{{"Name", "21"}, {"Address", "192.0.2.10"}}, {{"Name", "22"}, {"Address", "192.0.2.10"}}},
         "sip:100@pbx.example", "sip:a@b.example", "192.0.2.10 5060", udp, "22",
         "Identify trunk (IP address match) 22"},
        {"a disabled trunk is skipped",
         {{{"Name", "23"}, {"Address", "192.0.2.10"}, {"Disabled", "true"}}}, "sip:100@pbx.example",
         "sip:a@b.example", "192.0.2.10 5060", udp, "", "Could not find a trunk (1 trunks)"},
        {"an outgoing-only trunk is skipped",
         {{{"Name", "24"}, {"Address", "192.0.2.10"}, {"Direction", "o"}}}, "sip:100@pbx.example",
         "sip:a@b.example", "192.0.2.10 5060", udp, "", "Could not find a trunk (1 trunks)"},
        {"our line selects a trunk disabled since it registered, from anywhere",
         {plain, {{"Name", "23"}, {"Account", "a"}, {"Registrar", "192.0.2.1"}},
          {{"Name", "23"}, {"Disabled", "true"}, {"Account", "a"}, {"Registrar", "192.0.2.1"}}},
         "sip:100@192.0.2.50;line={line:23}", "sip:a@b.example", "198.51.100.1 5060", udp, "23",
         "Identify trunk (line match) 23"},
        {"our line selects an outgoing-only trunk",
         {plain, {{"Name", "24"}, {"Direction", "o"}, {"Account", "a"}, {"Registrar", "192.0.2.1"}}},
         "sip:100@192.0.2.50;line={line:24}", "sip:a@b.example", "192.0.2.10 5060", udp, "24",
         "Identify trunk (line match) 24"},
        {"a line that names no trunk goes on to the addresses", {plain}, "sip:100@pbx.example;line=c4ca4238",
         "sip:a@b.example", "192.0.2.10 5060", udp, "11", "Identify trunk (IP address match) 11"},
        {"the account as the user of an address literal",
         {plain, {{"Name", "25"}, {"Address", "192.0.2.10"}, {"Account", "4930555"}, {"Registrar", "192.0.2.1"}}},
         "sip:4930555@192.0.2.50", "sip:a@b.example", "192.0.2.10 5060", udp, "25",
         "Identify trunk (IP address and user match) 25"},
        {"the account as the user of a host name is no user match",
         {{{"Name", "25"}, {"Address", "192.0.2.10"}, {"Account", "4930555"}, {"Registrar", "192.0.2.1"}}},
         "sip:4930555@pbx.example", "sip:a@b.example", "192.0.2.10 5060", udp, "25",
         "Identify trunk (IP address match) 25"},
        {"the caller is the account at the registrar",
         {plain,
          {{"Name", "26"}, {"Address", "192.0.2.10"}, {"Account", "4930555"}, {"Registrar", "carrier.example"}}},
         "sip:100@pbx.example", "sip:4930555@carrier.example", "192.0.2.10 5060", udp, "26",
         "Identify trunk (IP address and from match) 26"},
        {"a registrar with a port never matches the caller",
         {{{"Name", "27"}, {"Address", "192.0.2.10"}, {"Account", "4930555"},
           {"Registrar", "192.0.2.1:5070"}}},
         "sip:100@pbx.example", "sip:4930555@192.0.2.1", "192.0.2.10 5060", udp, "27",
         "Identify trunk (IP address match) 27"},
        {"without address words the resolved proxy counts, with its port",
         {{{"Name", "28"}, {"OutboundProxy", "sip:192.0.2.20:5062"}}}, "sip:100@pbx.example", "sip:a@b.example",
         "192.0.2.20 5062", udp, "28", "Identify trunk (IP address/port match) 28"},
        {"the resolved proxy from another port: the address",
         {{{"Name", "28"}, {"OutboundProxy", "sip:192.0.2.20:5062"}}}, "sip:100@pbx.example", "sip:a@b.example",
         "192.0.2.20 6000", udp, "28", "Identify trunk (IP address match) 28"},
        {"the resolved proxy over another transport: none",
         {{{"Name", "28"}, {"OutboundProxy", "sip:192.0.2.20:5062"}}}, "sip:100@pbx.example", "sip:a@b.example",
         "192.0.2.20 5062", sip_transport::tcp, "", "Could not find a trunk (1 trunks)"},
        {"an IPv6 address word", {{{"Name", "29"}, {"Address", "[2001:db8::7]"}}}, "sip:100@pbx.example",
         "sip:a@b.example", "2001:db8::7 5060", udp, "29", "Identify trunk (IP address match) 29"},
    };
}

std::string with_lines(std::string uri)
{
    size_t at;
    while ((at = uri.find("{line:")) != std::string::npos) {
        size_t end = uri.find('}', at);
        trunk* t = trunk_find(str_of(uri.substr(at + 6, end - at - 6)));
        uri.replace(at, end - at + 1, t ? text_of(t->line) : "");
    }
    return uri;
}

sip_packet invite(const identify_case& c)
{
    // Filled in once so that the Request-URI and the To header carry the same text.
    std::string uri = with_lines(c.uri);
    std::string text = "INVITE " + uri + " SIP/2.0\r\nVia: SIP/2.0/UDP 192.0.2.10;branch=z9hG4bK-1\r\n"
                       "From: <" + c.from + ">;tag=f\r\nTo: <" + uri + ">\r\nCall-ID: identify-1\r\n"
                       "CSeq: 1 INVITE\r\nContact: <sip:x@192.0.2.10>\r\nContent-Length: 0\r\n\r\n";
    sip_packet p(str_of(text));
    str address = str_of(c.source.substr(0, c.source.find(' ')));
    p.peer = ip_adr(string_to_ip(address), std::stoi(c.source.substr(c.source.find(' ') + 1)));
    // Set apart from the Via header, which says UDP throughout; the TCP case relies on this field
    // to miss a proxy resolved for UDP.
    p.transport = sip_transport(c.transport);
    return p;
}

TEST(trunk_identify, rules_table)
{
    // Wired once ahead of the loop, since SetupTrunk and its discovery run for real in every case;
    // only the trunks are renewed per case.
    wire_corebus_hooks();
    for (const identify_case& c : identify_cases()) {
        // Names such as 23, 25 and 28 return in several cases, and the expected "(1 trunks)" holds
        // only if earlier trunks are gone.
        trunk_test_reset();
        // Must be on before the trunks are set up, because those with an account and a registrar
        // send a REGISTER once their discovery ends.
        trunk_wire_seam(true);
        for (const trunk_test_fields& f : c.trunks)
            trunk_dispatch("SetupTrunk", f);
        // Set after the setup, whose own lines about associated addresses would otherwise be part
        // of the comparison.
        trunk_log_start(c.why);
        EXPECT_EQ(text_of(find_trunk(invite(c))), c.expected) << c.why;
        // Comparing the whole list demands exactly one line, so a second decision logged for the
        // same request fails as well.
        EXPECT_EQ(trunk_log_after(c.why), std::vector<std::string>{c.line}) << c.why;
    }
    // Leaves neither the seam nor the last case's trunks to tests that run later in the same
    // process.
    trunk_wire_seam(false);
    trunk_test_reset();
}

}  // namespace trunk_identify_test
