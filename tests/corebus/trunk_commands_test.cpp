// SetupTrunk, DeleteTrunk and ReregisterTrunk through the real dispatcher:
// the fields a trunk takes, its identifiers, what a start sets going, and the
// texts that are refused.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "sip/dialog_cseqs.h"
#include "tests/corebus/trunk_test_util.h"
#include "tests/common/corebus_wiring.h"

namespace trunk_commands_test {

// Every field a command may set, as text, so a case names only those it pins.
std::map<std::string, std::string> view(const trunk& t)
{
    // Booleans become words so that a case can compare each value as text.
    auto b = [](bool v) { return std::string(v ? "true" : "false"); };
    return {{"name", text_of(t.name)}, {"trunk_name", text_of(t.trunk_name)},
            {"display_name", text_of(t.display_name)}, {"account", text_of(t.account)},
            {"registrar", text_of(t.registrar)}, {"username", text_of(t.username)}, {"pass", text_of(t.pass)},
            {"stun", text_of(t.stun)}, {"expires", text_of(t.expires)}, {"address", text_of(t.address)},
            {"icid_value", text_of(t.icid_value)}, {"first_domain", text_of(t.first_domain)},
            {"direction", text_of(t.direction)}, {"proxy_require", text_of(t.proxy_require)},
            {"outbound_proxy", text_of(t.outbound_proxy)}, {"uuid", text_of(t.uuid)},
            {"domains", trunk_set_words(t.domains)}, {"dids", trunk_set_words(t.dids)},
            {"country_code", text_of(t.country_code)},
            {"area_code", text_of(t.area_code)}, {"rfc_rtp", b(t.rfc_rtp)}, {"analog_trunk", b(t.analog_trunk)},
            {"dtmf", b(t.dtmf)}, {"add_instance", b(t.add_instance)}, {"disabled", b(t.disabled)},
            {"keepalive_interval", std::to_string(t.keepalive_interval)},
            {"keepalive_mode", std::to_string(t.keepalive_mode)}};
}

// The commands go out one after the other and only the final state is compared. expected lists
// just the keys a case is about; the others are not checked.
struct setup_case {
    const char* why;
    std::vector<trunk_test_fields> commands;   // SetupTrunk bodies, sent in order
    std::string name;                          // the trunk looked at afterwards
    std::map<std::string, std::string> expected;
};

std::vector<setup_case> setup_cases()
{
    // A second SetupTrunk clears the fields it leaves out: in the case of trunk 14 the account a
    // becomes empty. UseUUID is different and keeps its last value when it is empty or missing, as
    // Keepalive does when its text is no number. add_instance is the reverse of UseUUID. Disabled
    // takes true in small letters, and TRUE leaves the trunk enabled.
    return {
        {"every field lands; unknown elements are ignored; Domains and DID are sorted word sets",
         {{{"Name", "7"}, {"TrunkName", "Provider"}, {"DisplayName", "Main Line"}, {"Account", "4930555"},
           {"Registrar", "sip.example.net:5070"}, {"Username", "auth7"}, {"Password", "pw"},
           {"Stun", "stun.example.net"}, {"Expires", "600"}, {"Keepalive", "25"},
           {"OutboundProxy", "sip:proxy.example.net;keepalive=crlf"}, {"Domains", "b.example  a.example"},
           {"RfcRtp", "true"}, {"AnalogTrunk", "True"}, {"DTMF", "yes"}, {"Direction", "o"},
           {"ProxyRequire", "com.example.x"}, {"UUID", "urn:uuid:1"}, {"DID", "+4930555 +4930554"},
           {"AreaCode", "30"}, {"CountryCode", "49"}, {"Address", "192.0.2.1 gw.example.net:5080"},
           {"IcidValue", "icid-7"}, {"RequestTimeout", "9"}, {"DialPlan", "3"}}},
         "7",
         {{"trunk_name", "Provider"}, {"display_name", "Main Line"}, {"account", "4930555"},
          {"registrar", "sip.example.net:5070"}, {"username", "auth7"}, {"pass", "pw"},
          {"stun", "stun.example.net"}, {"expires", "600"}, {"keepalive_interval", "25"}, {"keepalive_mode", "0"},
          {"outbound_proxy", "sip:proxy.example.net;keepalive=crlf"}, {"first_domain", "b.example"},
          {"domains", "a.example b.example"}, {"rfc_rtp", "true"}, {"analog_trunk", "true"}, {"dtmf", "false"},
          {"direction", "o"}, {"proxy_require", "com.example.x"}, {"uuid", "urn:uuid:1"},
          {"dids", "+4930554 +4930555"}, {"area_code", "30"}, {"country_code", "49"},
          {"address", "192.0.2.1 gw.example.net:5080"}, {"icid_value", "icid-7"}, {"add_instance", "true"},
          {"disabled", "false"}}},
        {"no Username: the account; no Expires: 3600",
         {{{"Name", "8"}, {"Account", "alice"}}}, "8", {{"username", "alice"}, {"expires", "3600"}}},
        {"Disabled in capitals does not disable; RfcRtp in capitals does set",
         {{{"Name", "9"}, {"Disabled", "TRUE"}, {"RfcRtp", "TRUE"}}}, "9",
         {{"disabled", "false"}, {"rfc_rtp", "true"}}},
        {"UseUUID true leaves the instance out, an empty one keeps that",
         {{{"Name", "10"}, {"UseUUID", "true"}}, {{"Name", "10"}, {"UseUUID", ""}}}, "10", {{"add_instance", "false"}}},
        {"UseUUID false puts the instance back, a missing one keeps that",
         {{{"Name", "11"}, {"UseUUID", "true"}}, {{"Name", "11"}, {"UseUUID", "false"}}, {{"Name", "11"}}}, "11",
         {{"add_instance", "true"}}},
        {"a Keepalive that is no number keeps the last one",
         {{{"Name", "12"}, {"Keepalive", "30"}}, {{"Name", "12"}, {"Keepalive", "abc"}}}, "12",
         {{"keepalive_interval", "30"}}},
        {"Keepalive 0 switches it off",
         {{{"Name", "13"}, {"Keepalive", "30"}}, {{"Name", "13"}, {"Keepalive", "0"}}}, "13",
         {{"keepalive_interval", "0"}, {"keepalive_mode", "0"}}},
        {"a second SetupTrunk replaces every field, Domains and DID as a whole",
         {{{"Name", "14"}, {"Account", "a"}, {"Domains", "x.example y.example"}, {"DID", "+1"}, {"DTMF", "true"}},
          {{"Name", "14"}, {"Domains", "z.example"}}},
         "14",
         {{"account", ""}, {"domains", "z.example"}, {"first_domain", "z.example"}, {"dids", ""}, {"dtmf", "false"}}},
        {"entities are decoded",
         {{{"Name", "15"}, {"DisplayName", "A &amp; B &lt;x&gt;"}}}, "15", {{"display_name", "A & B <x>"}}},
    };
}

// Trunks and their indexes are global, so they are reset on both sides of a test: before it
// against leftovers, after it for the tests that follow.
class trunk_commands : public ::testing::Test {
protected:
    void SetUp() override { trunk_test_reset(); }
    void TearDown() override { trunk_test_reset(); }
};

TEST_F(trunk_commands, setup_trunk_table)
{
    for (const setup_case& c : setup_cases()) {
        // The table is not reset between cases. Each case uses a trunk name of its own, 7 to 15,
        // and a new one needs a name not used yet, or it would start from another case's fields.
        for (const trunk_test_fields& f : c.commands)
            trunk_dispatch("SetupTrunk", f);
        trunk* t = trunk_find(str_of(c.name));
        ASSERT_NE(t, nullptr) << c.why;
        std::map<std::string, std::string> got = view(*t);
        // A key that view() does not know reads as an empty text here. A field has to be added to
        // view() before a case can pin it, above all when the expected value is empty.
        for (const auto& e : c.expected)
            EXPECT_EQ(got[e.first], e.second) << c.why << ": " << e.first;
    }
}

// An empty text passes, so the caller checks the length as well.
bool is_lower_hex(const str& s)
{
    for (int i = 0; i < s.length(); i++)
        if (!std::isdigit(s.at(i)) && (s.at(i) < 'a' || s.at(i) > 'f'))
            return false;
    return true;
}

TEST_F(trunk_commands, identifiers_are_random_and_kept_for_the_trunks_life)
{
    trunk_dispatch("SetupTrunk", {{"Name", "1"}, {"Account", "a"}});
    // The second trunk has no account and still gets identifiers of its own, which is why both
    // indexes hold two entries at the end.
    trunk_dispatch("SetupTrunk", {{"Name", "2"}});
    trunk* t = trunk_find("1");
    ASSERT_NE(t, nullptr);
    str line = t->line, call_id = t->call_id, from_tag = t->from_tag;
    EXPECT_EQ(line.length(), 8);
    EXPECT_TRUE(is_lower_hex(line)) << text_of(line);
    // Twelve is eight characters and the four of the ending; substr(8) skips the first eight and
    // leaves that ending.
    EXPECT_EQ(call_id.length(), 12);
    EXPECT_EQ(text_of(call_id.substr(8)), "@pbx");
    EXPECT_TRUE(from_tag.is_number());
    EXPECT_NE(trunk_find("2")->line, line);
    EXPECT_NE(trunk_find("2")->call_id, call_id);
    // Both indexes have to lead back to the same entry of srvtrunks, so the iterators are compared
    // and not merely the names.
    EXPECT_EQ(trunk::find_from_index(trunk::index_hash, line), srvtrunks.find("1"));
    EXPECT_EQ(trunk::find_from_index(trunk::index_callid, call_id), srvtrunks.find("1"));
    // The counter's key is the Call-ID, a blank and the from tag. It has to be built the same way
    // wherever the counter is looked up or removed.
    EXPECT_EQ(dialog_cseqs.count(call_id + " " + from_tag), 1u);

    // The account and registrar change and the trunk is started again, yet the identifiers must
    // survive both. SIP expects the refreshes of a registration to keep their Call-ID.
    trunk_dispatch("SetupTrunk", {{"Name", "1"}, {"Account", "b"}, {"Registrar", "r.example"}});
    trunk_dispatch("ReregisterTrunk", {{"Name", "1"}});
    t = trunk_find("1");
    EXPECT_EQ(t->line, line);
    EXPECT_EQ(t->call_id, call_id);
    EXPECT_EQ(t->from_tag, from_tag);
    // Had a restart made new identifiers for trunk 1 and left the old ones indexed, there would be
    // three entries.
    EXPECT_EQ(trunk::index_hash.size(), 2u);
    EXPECT_EQ(trunk::index_callid.size(), 2u);
}

TEST_F(trunk_commands, a_disabled_trunk_with_an_account_does_not_start)
{
    // Writes a marker line to the log; trunk_log_after() with the same text gives the lines behind
    // it.
    trunk_log_start("disabled");
    trunk_dispatch("SetupTrunk", {{"Name", "3"}, {"TrunkName", "Backup"}, {"Account", "a"}, {"Disabled", "true"}});
    EXPECT_EQ(trunk_log_after("disabled"),
              std::vector<std::string>{"Trunk Backup is disabled. Not sending registration"});
    // The start stops before identifiers are made, so the Call-ID is still empty.
    EXPECT_TRUE(trunk_find("3")->call_id.empty());
}

TEST_F(trunk_commands, delete_trunk_removes_the_trunk_its_index_entries_and_its_cseq_counter)
{
    trunk_dispatch("SetupTrunk", {{"Name", "4"}, {"Account", "a"}});
    trunk_dispatch("SetupTrunk", {{"Name", "5"}});
    // Read before the deletion, because the trunk cannot be asked for them afterwards.
    str call_id = trunk_find("4")->call_id, line = trunk_find("4")->line;
    str dialog = call_id + " " + trunk_find("4")->from_tag;

    // An unknown name is no error and must leave both trunks in place.
    trunk_dispatch("DeleteTrunk", {{"Name", "6"}});
    EXPECT_EQ(srvtrunks.size(), 2u);

    trunk_dispatch("DeleteTrunk", {{"Name", "4"}});
    EXPECT_EQ(trunk_find("4"), nullptr);
    EXPECT_NE(trunk_find("5"), nullptr);
    EXPECT_EQ(trunk::find_from_index(trunk::index_callid, call_id), srvtrunks.end());
    // The raw maps are counted as well: a lookup through find_from_index() could report nothing
    // while a stale entry was still there.
    EXPECT_EQ(trunk::index_hash.count(line), 0u);
    EXPECT_EQ(trunk::index_callid.count(call_id), 0u);
    EXPECT_EQ(dialog_cseqs.count(dialog), 0u);
    EXPECT_EQ(srv_trunk_count(), 1);
}

// setup is the SetupTrunk body sent beforehand. What that command itself logs or sends is not part
// of the expectations.
struct start_case {
    const char* why;
    trunk_test_fields setup;
    std::vector<std::string> lines;   // what ReregisterTrunk of "20" logs
    std::vector<std::string> wire;    // and sends
};

TEST_F(trunk_commands, reregister_trunk_starts_the_trunk_as_setup_does)
{
    std::vector<start_case> cases = {
        {"with an account and nothing to resolve: the REGISTER at once",
         {{"Name", "20"}, {"Account", "a"}, {"Registrar", "192.0.2.1"}}, {}, {"REGISTER udp 192.0.2.1 5060"}},
        {"with an outbound proxy: the discovery first, then the REGISTER there",
         {{"Name", "20"}, {"Account", "a"}, {"Registrar", "192.0.2.1"}, {"OutboundProxy", "sip:192.0.2.2"}},
         {"Trunk 20 () is associated with the following addresses: udp:192.0.2.2:5060"},
         {"REGISTER udp 192.0.2.2 5060"}},
        {"without an account: discovery alone, never a REGISTER", {{"Name", "20"}, {"Address", "192.0.2.1"}},
         {"Trunk 20 () is associated with the following addresses: 192.0.2.1"}, {}},
        {"without an account or anything to resolve: nothing goes out", {{"Name", "20"}}, {}, {}},
        {"an unknown name: nothing", {{"Name", "21"}, {"Account", "a"}, {"Registrar", "192.0.2.1"}}, {}, {}},
    };
    // The discovery reports back through the SIP side's trust hooks.
    wire_corebus_hooks();
    for (const start_case& c : cases) {
        // The cases share the name 20, so each needs an empty table; otherwise the last one would
        // find the trunk of the case before it.
        trunk_test_reset();
        trunk_dispatch("SetupTrunk", c.setup);
        // Recording starts after SetupTrunk, whose own start would otherwise add a REGISTER to the
        // list.
        trunk_wire_seam(true);
        trunk_log_start(c.why);
        trunk_dispatch("ReregisterTrunk", {{"Name", "20"}});
        EXPECT_EQ(trunk_log_after(c.why), c.lines) << c.why;
        EXPECT_EQ(trunk_wire, c.wire) << c.why;
    }
    trunk_wire_seam(false);
}

TEST_F(trunk_commands, header_bound_texts_with_a_line_break_or_nul_are_refused)
{
    struct refused {
        std::string field, value;
    };
    // A break at the very end of a value counts too, as in Domains and Name: it is refused and not
    // trimmed away. The UUID needs its length given, since the literal holds a NUL.
    std::vector<refused> cases = {
        {"Registrar", "sip.example.net\r\nX-Evil: 1"}, {"DisplayName", "A\nB"},   {"Account", "a\rb"},
        {"Domains", "a.example\r\n"},                  {"Username", "u\r\nv"},     {"UUID", std::string("u\0v", 3)},
        {"OutboundProxy", "sip:p\n"},                  {"Address", "192.0.2.1\r\ndiscover 10.0.0.1"},
        {"Name", "3\r\n"},                             {"Expires", "60\r\nContact: *"},
    };
    // This trunk is the witness: a refused command has to leave it just as it is.
    trunk_dispatch("SetupTrunk", {{"Name", "3"}, {"Registrar", "old.example"}});
    for (const refused& c : cases) {
        trunk_log_start(c.field);
        trunk_dispatch("SetupTrunk", {{"Name", "3"}, {c.field, c.value}});
        EXPECT_EQ(trunk_log_after(c.field),
                  std::vector<std::string>{"SetupTrunk refused: " + c.field + " holds a line break or NUL"});
        // Catches a second trunk created under the name with the line break.
        EXPECT_EQ(srvtrunks.size(), 1u) << c.field;
        // An accepted SetupTrunk replaces every field, and apart from the first case these
        // commands bring no Registrar. Had one been applied even in part, old.example could be
        // gone.
        EXPECT_EQ(text_of(trunk_find("3")->registrar), "old.example") << c.field;
    }
}

TEST_F(trunk_commands, the_trunk_password_reaches_no_log_line)
{
    const std::string secret = "Pw-7d1f0c";
    // The texts cover four paths: a trunk that starts, one that is disabled, a refused command,
    // and a text the dispatcher cannot read as a command.
    std::vector<std::string> texts = {
        trunk_command("SetupTrunk", {{"Name", "30"}, {"TrunkName", "T"}, {"Account", "a"}, {"Registrar", "192.0.2.1"},
                                     {"Password", secret}}),
        trunk_command("SetupTrunk", {{"Name", "31"}, {"Account", "a"}, {"Password", secret}, {"Disabled", "true"}}),
        trunk_command("SetupTrunk", {{"Name", "32"}, {"Registrar", "r\r\n"}, {"Password", secret}}),
        // Not an envelope: the dispatcher logs the whole text.
        "<sns:SetupTrunk><Name>33</Name><Password>" + secret + "</Password></sns:SetupTrunk>",
    };
    // Switched on before the commands, unlike in the test above, because here the REGISTER sent by
    // SetupTrunk is counted too.
    trunk_wire_seam(true);
    trunk_log_start("password");
    for (const std::string& t : texts)
        dispatch_sns_command(str_of(t));
    trunk_dispatch("ReregisterTrunk", {{"Name", "30"}});
    log_mutex.lock();
    // The entries are copied under the lock and examined without it, so the checks do not hold up
    // the log.
    std::vector<log_entry> entries(log_entries.begin(), log_entries.end());
    log_mutex.unlock();
    std::vector<std::string> seen;
    for (const log_entry& e : entries) {
        EXPECT_EQ(text_of(e.text).find(secret), std::string::npos) << text_of(e.text);
        EXPECT_EQ(text_of(e.attachment).find(secret), std::string::npos) << text_of(e.attachment);
        // rfind with position 0 tests only the start of the text. Resolve lines are left out of
        // the list compared below, but the two checks above have already searched them for the
        // password.
        if (text_of(e.text).rfind("Resolve ", 0) != 0)
            seen.push_back(text_of(e.text) + "|" + text_of(e.attachment));
    }
    // The lines that might have carried it were written.
    std::vector<std::string> expected = {
        "password|",
        "Trunk  is disabled. Not sending registration|",
        "SetupTrunk refused: Registrar holds a line break or NUL|",
        "SOAP: Unrecognized type, expect envelope|<sns:SetupTrunk><Name>33</Name><Password>********</Password>"
        "</sns:SetupTrunk>",
    };
    // The whole list is compared, so an extra line fails as well. Its first entry is the marker
    // from trunk_log_start(), and the disabled line has two blanks because trunk 31 has no
    // TrunkName.
    EXPECT_EQ(seen, expected);
    // Both starts of trunk 30 registered, with the password as the credentials.
    EXPECT_EQ(trunk_wire, std::vector<std::string>(2, "REGISTER udp 192.0.2.1 5060"));
    // Masking concerns the log alone: the packets, and the trunk checked at the end, must hold the
    // real password, or the registration could not authenticate.
    for (const sip_packet& m : trunk_wire_messages)
        EXPECT_EQ(text_of(m.auth_pass), secret);
    trunk_wire_seam(false);
    EXPECT_EQ(text_of(trunk_find("30")->pass), secret);
}

}  // namespace trunk_commands_test
