// From outside, extensions of localhost dial star codes with sipp (keys as
// RFC 4733 events in the RTP): the daemon answers, plays the code's
// confirmation or dialogue (the "Play" lines of its log, the build's prompt
// files) and ends the call with a BYE; the extension's row shows the
// feature. Do-not-disturb on and off (and flipped by one code in both
// columns), forwarding set by the code and by the number dialogue (with the
// looped noise before the keys, "*" clearing), agent login and logout for
// all queues and for one, intercom through the dialogue (admitted, refused,
// unknown), the own mailbox, the credit, the white list after a call, the
// status and trace mails, and the codes that are unavailable.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/calls/extension_call_daemon.h"
#include "tests/common/email_record.h"
#include "tests/common/rtp_pcap.h"

namespace starcode_daemon_test {

class starcode_calls : public extension_call_daemon_test {
protected:
    // 41 and 42 of localhost (the base), 51 an extension outside the queue's
    // jump, ACD queue 500 admitting "4*".
    void prepare_directory() override
    {
        copy_audio();
        row_cells codes = domain_codes();
        row_cells changed = changed_codes();
        codes.insert(codes.end(), changed.begin(), changed.end());
        write_domain_rows(dir, 1, "localhost", codes);
        write_account_rows(dir, 41, 1, "extensions", "41", extension_41(), {{"credit", "12.50"}});
        write_account_rows(dir, 42, 1, "extensions", "42");
        write_account_rows(dir, 51, 1, "extensions", "51");
        write_account_rows(dir, 500, 1, "acds", "500", {{"jump", "4*"}});
    }
    virtual row_cells extension_41() const { return {}; }
    // Codes the administrator changed (written after the defaults).
    virtual row_cells changed_codes() const { return {}; }

    // The codes the calls dial, at their defaults (a new domain's).
    static row_cells domain_codes()
    {
        return {{"camp_enabled", "false"},  {"code_dnde", "*78"},        {"code_dndd", "*79"},
                {"code_cfae", "*71"},       {"code_cfad", "*72"},        {"code_cfbe", "*73"},
                {"code_cfbd", "*74"},       {"code_bcide", "*67"},       {"code_banoe", "*88"},
                {"code_vme", "*95"},        {"code_trace", "*63"},       {"code_agent_login", "*64"},
                {"code_agent_logout", "*65"}, {"code_intercom", "*90"},  {"code_govm", "*97"},
                {"code_white", "*91"},      {"code_credit", "*61"}};
    }

    // The extension dials the code with the keys (lead_ms of silence first,
    // then one key every 400 ms) and the daemon hangs up; the Play lines
    // logged by this call.
    std::vector<std::string> dial(const std::string& code, const std::string& keys = "", int lead_ms = 0,
                                  const std::string& from = "41")
    {
        size_t before = played().size();
        std::string pcap = folder() + "/keys.pcap";
        EXPECT_TRUE(write_rtp_keys_pcap(pcap, keys, 400, 600, lead_ms));
        sipp = sipp_start("tests/starcodes/scenarios/uac_code_until_bye.xml", sipp_port, folder(), sip_port,
                          {"-key", "to", code, "-key", "from", from, "-key", "pcap", pcap, "-mi", "127.0.0.1",
                           "-mp", std::to_string(free_media_port())});
        EXPECT_EQ(sipp_result(), 0) << code << " ends with the daemon's BYE\n" << failure_text();
        std::vector<std::string> all = played();
        return std::vector<std::string>(all.begin() + std::min(before, all.size()), all.end());
    }

    // A cell of a row in the daemon's directory.
    std::string row_cell(const std::string& table_name, int id, const std::string& column) const
    {
        std::string head = table_name + " " + std::to_string(id);
        for (const std::string& row : rows_of(table_name)) {
            if (row.rfind(head, 0) != 0 || (row[head.size()] != ' ' && row[head.size()] != '\n'))
                continue;
            size_t at = row.find(" " + column + "=");
            if (at == std::string::npos)
                return "";
            at += column.size() + 2;
            return row.substr(at, row.find_first_of(" \n", at) - at);
        }
        return "(no row)";
    }

    static bool contains(const std::vector<std::string>& lists, const std::string& list)
    {
        return std::find(lists.begin(), lists.end(), list) != lists.end();
    }
};

TEST_F(starcode_calls, codes_set_the_features_and_say_their_confirmation)
{
    struct code_case {
        const char* code;
        const char* column;    // of 41's extensions row
        const char* value;     // after the call
        const char* prompt;    // the one list played
    };
    const code_case cases[] = {
        {"*78", "dnd", "true", "audio_en/code_dnde.wav"},
        {"*79", "dnd", "false", "audio_en/code_dndd.wav"},
        {"*71-123", "cfa", "123", "audio_en/code_cf2.wav"},
        {"*73555", "cfb", "555", "audio_en/code_cf3.wav"},
        {"*67", "block_cid", "true", "audio_en/code_bcide.wav"},
        {"*88", "anonymous", "true", "audio_en/code_banoe.wav"},
        {"*72", "cfa", "", "audio_en/code_cfad.wav"},
        {"*74", "cfb", "", "audio_en/code_cfbd.wav"},
        // Without an email address: nothing changes.
        {"*95", "vmail_option", "", "audio_en/code_unavailable.wav"},
        {"*63123", "dnd", "false", "audio_en/code_unavailable.wav"},
    };
    for (const code_case& c : cases) {
        std::vector<std::string> lists = dial(c.code);
        ASSERT_FALSE(lists.empty()) << c.code << "\n" << log_text();
        EXPECT_EQ(lists[0], c.prompt) << c.code;
        EXPECT_EQ(row_cell("extensions", 41, c.column), c.value) << c.code;
    }
}

TEST_F(starcode_calls, the_forwarding_number_is_asked_for_and_star_clears_it)
{
    // The question's prompts end (about eight seconds) and the noise loops
    // before the first key.
    std::vector<std::string> lists = dial("*71", "123#", 14000);
    ASSERT_TRUE(contains(lists, "audio_en/code_cfae.wav")) << log_text();
    ASSERT_TRUE(contains(lists, "audio_en/bi_press_star.wav")) << log_text();
    ASSERT_TRUE(contains(lists, "audio_moh/noise.wav")) << log_text();
    std::vector<std::string> said(std::find(lists.begin(), lists.end(), "audio_moh/noise.wav") + 1, lists.end());
    EXPECT_EQ(said, (std::vector<std::string>{"audio_en/code_cf2.wav", "audio_en/bi_1.wav", "audio_en/bi_2.wav",
                                              "audio_en/bi_3.wav"}))
        << log_text();
    EXPECT_EQ(row_cell("extensions", 41, "cfa"), "123");

    // "*" before any digit, during the first prompt.
    lists = dial("*71", "*", 0);
    EXPECT_EQ(lists.back(), "audio_en/code_cfad.wav") << log_text();
    EXPECT_EQ(row_cell("extensions", 41, "cfa"), "");
}

TEST_F(starcode_calls, agents_log_in_and_out_of_the_queues_that_admit_them)
{
    std::vector<std::string> lists = dial("*64");
    ASSERT_FALSE(lists.empty()) << log_text();
    EXPECT_EQ(lists[0], "audio_en/code_agent_login.wav");
    EXPECT_EQ(count_in_log("Agent 41@localhost logged in"), 1) << log_text();
    EXPECT_EQ(row_cell("acds", 500, "agents"), "41") << log_text();
    lists = dial("*65");
    EXPECT_EQ(lists[0], "audio_en/code_agent_logout.wav");
    EXPECT_EQ(row_cell("acds", 500, "agents"), "");
    lists = dial("*64500");
    EXPECT_EQ(lists[0], "audio_en/code_agent_login.wav");
    EXPECT_EQ(count_in_log("Agent 41 trying to log in to 500"), 1) << log_text();
    EXPECT_EQ(row_cell("acds", 500, "agents"), "41");
    // 51 is outside the queue's jump.
    lists = dial("*64", "", 0, "51");
    EXPECT_EQ(lists[0], "audio_en/code_unavailable.wav");
    EXPECT_EQ(row_cell("acds", 500, "agents"), "41");
}

TEST_F(starcode_calls, the_credit_is_said_with_its_point)
{
    std::vector<std::string> lists = dial("*61");
    EXPECT_EQ(lists, (std::vector<std::string>{"audio_en/ex_your_credit.wav", "audio_en/bi_12.wav",
                                               "audio_en/bi_dot.wav", "audio_en/bi_50.wav"}))
        << log_text();
}

TEST_F(starcode_calls, the_last_caller_goes_on_the_white_list)
{
    // 42 has a phone that answers; nobody called it yet, and its own call
    // with the code names no caller.
    std::vector<std::string> lists = dial("*91", "", 0, "42");
    ASSERT_FALSE(lists.empty()) << log_text();
    EXPECT_EQ(lists[0], "audio_en/code_unavailable.wav");
    std::string phone_folder;
    pid_t phone = start_registered_phone("tests/calls/scenarios/uas_answering_at_once.xml", phone_folder);
    ASSERT_GT(phone, 0);

    // 41 calls 42 and hangs up; then 42 puts its last caller on the list.
    std::string pcap = folder() + "/keys.pcap";
    ASSERT_TRUE(write_rtp_keys_pcap(pcap, "", 400, 200));
    sipp = sipp_start("tests/starcodes/scenarios/uac_code_then_bye.xml", sipp_port, folder(), sip_port,
                      {"-key", "to", "42", "-key", "from", "41", "-key", "pcap", pcap, "-d", "2000", "-mi",
                       "127.0.0.1", "-mp", std::to_string(free_media_port())});
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    EXPECT_EQ(sipp_exit_code(phone, 20), 0) << sipp_messages(phone_folder);
    lists = dial("*91", "", 0, "42");
    EXPECT_EQ(lists, (std::vector<std::string>{"audio_en/bi_4.wav", "audio_en/bi_1.wav",
                                               "audio_en/code_whitelist.wav"}))
        << log_text();
    std::string book = command_output(std::string(PBX_BIN_DIR) + "/accounts_pbxdb '" + dir + "' dump-table adrbook");
    bool found = false;
    for (const std::string& row : rows_of("adrbook"))
        found = found || (row.find(" number=41 ") != std::string::npos && row.find(" type=white") != std::string::npos &&
                          row.find(" user=42") != std::string::npos);
    EXPECT_TRUE(found) << book;
}

// Both do-not-disturb columns hold "*78" and both agent columns "*64":
// each call flips the setting.
class starcode_toggles : public starcode_calls {
protected:
    row_cells changed_codes() const override { return {{"code_dndd", "*78"}, {"code_agent_logout", "*64"}}; }
};

TEST_F(starcode_toggles, one_code_in_both_columns_switches_on_and_off)
{
    struct toggle_case {
        const char* code;
        const char* prompt;
        const char* table;
        int row;
        const char* column;
        const char* value;
    };
    const toggle_case cases[] = {
        {"*78", "audio_en/code_dnde.wav", "extensions", 41, "dnd", "true"},
        {"*78", "audio_en/code_dndd.wav", "extensions", 41, "dnd", "false"},
        {"*78", "audio_en/code_dnde.wav", "extensions", 41, "dnd", "true"},
        {"*64", "audio_en/code_agent_login.wav", "acds", 500, "agents", "41"},
        {"*64", "audio_en/code_agent_logout.wav", "acds", 500, "agents", ""},
        {"*64500", "audio_en/code_agent_login.wav", "acds", 500, "agents", "41"},
        {"*64500", "audio_en/code_agent_logout.wav", "acds", 500, "agents", ""},
    };
    for (const toggle_case& c : cases) {
        std::vector<std::string> lists = dial(c.code);
        ASSERT_FALSE(lists.empty()) << c.code << "\n" << log_text();
        EXPECT_EQ(lists[0], c.prompt) << c.code;
        EXPECT_EQ(row_cell(c.table, c.row, c.column), c.value) << c.code;
    }
    EXPECT_EQ(count_in_log("Agent 41 trying to log out of 500"), 1) << log_text();
}

// 42 with an email address: the codes that change a feature mail its
// status (the daemon has no email server, the mail stays in the spool);
// voicemail by email mails nothing; the trace code mails the last call
// record.
class starcode_status_mail : public starcode_calls {
protected:
    std::string extra_settings() const override
    {
        return starcode_calls::extra_settings() + "<email_from>pbx@localhost</email_from><email_global>true</email_global>";
    }
    void prepare_directory() override
    {
        starcode_calls::prepare_directory();
        write_account_rows(dir, 42, 1, "extensions", "42", {{"email_address", "bob@localhost"}});
    }
};

TEST_F(starcode_status_mail, each_feature_change_mails_the_status_once)
{
    struct mail_case {
        const char* code;
        const char* prompt;
        size_t mails;      // in the spool after the call
    };
    const mail_case cases[] = {
        {"*78", "audio_en/code_dnde.wav", 1},
        {"*79", "audio_en/code_dndd.wav", 2},
        {"*95", "audio_en/code_vme.wav", 2},
        {"*73555", "audio_en/code_cf3.wav", 3},
    };
    for (const mail_case& c : cases) {
        std::vector<std::string> lists = dial(c.code, "", 0, "42");
        ASSERT_FALSE(lists.empty()) << c.code << "\n" << log_text();
        EXPECT_EQ(lists[0], c.prompt) << c.code;
        std::vector<spooled_mail> mails = spooled_mails(dir);
        ASSERT_EQ(mails.size(), c.mails) << c.code << "\n" << log_text();
        EXPECT_EQ(mails.back().to, "<bob@localhost>") << c.code;
        EXPECT_EQ(mails.back().subject, "Status of extension 42") << c.code;
    }
    EXPECT_EQ(row_cell("extensions", 42, "email_vmail"), "attach");
    EXPECT_EQ(row_cell("extensions", 42, "vmail_option"), "read");

    // The calls above left records: the trace code mails the newest one.
    std::vector<std::string> lists = dial("*63", "", 0, "42");
    ASSERT_FALSE(lists.empty()) << log_text();
    EXPECT_EQ(lists[0], "audio_en/code_trace.wav");
    std::vector<spooled_mail> mails = spooled_mails(dir);
    ASSERT_EQ(mails.size(), 4u) << log_text();
    EXPECT_EQ(mails.back().to, "<bob@localhost>");
    EXPECT_NE(mails.back().subject, "Status of extension 42");
}

class starcode_intercom : public starcode_calls {
protected:
    row_cells extension_41() const override { return {{"picom", "42"}, {"mb_pin", "1234"}}; }
};

TEST_F(starcode_intercom, the_dialogue_rings_an_admitted_extension_and_refuses_the_others)
{
    // Refused and unknown first: 51 is not in 41's picom, 99 names nobody.
    std::vector<std::string> lists = dial("*90", "51", 2000);
    ASSERT_FALSE(lists.empty()) << log_text();
    EXPECT_EQ(lists[0], "audio_en/aa_enter_extension_number.wav") << log_text();
    EXPECT_EQ(lists.back(), "audio_en/ex_permission.wav") << log_text();
    lists = dial("*90", "99", 2000);
    EXPECT_EQ(lists.back(), "audio_en/aa_not_existing.wav") << log_text();

    std::string phone_folder;
    pid_t phone = start_registered_phone("tests/ivr/scenarios/uas_ringing_until_cancel.xml", phone_folder);
    ASSERT_GT(phone, 0);
    std::string pcap = folder() + "/keys.pcap";
    ASSERT_TRUE(write_rtp_keys_pcap(pcap, "42", 400, 200, 2000));
    sipp = sipp_start("tests/ivr/scenarios/uac_keys_at_attendant.xml", sipp_port, folder(), sip_port,
                      {"-key", "to", "*90", "-key", "pcap", pcap, "-d", "6000", "-mi", "127.0.0.1", "-mp",
                       std::to_string(free_media_port())});
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    EXPECT_EQ(sipp_exit_code(phone, 20), 0) << sipp_messages(phone_folder) << log_text();
    EXPECT_NE(sipp_messages(phone_folder).find("INVITE sip:42@"), std::string::npos) << sipp_messages(phone_folder);
}

TEST_F(starcode_intercom, the_own_mailbox_code_enters_the_owners_dialogue)
{
    std::string pcap = folder() + "/keys.pcap";
    ASSERT_TRUE(write_rtp_keys_pcap(pcap, "", 400, 200));
    sipp = sipp_start("tests/ivr/scenarios/uac_keys_at_attendant.xml", sipp_port, folder(), sip_port,
                      {"-key", "to", "*97", "-key", "pcap", pcap, "-d", "3000", "-mi", "127.0.0.1", "-mp",
                       std::to_string(free_media_port())});
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    std::vector<std::string> lists = played();
    ASSERT_FALSE(lists.empty()) << log_text();
    EXPECT_EQ(lists[0].rfind("audio_en/ex_enter_access_code.wav", 0), 0u) << log_text();
}

}  // namespace starcode_daemon_test
