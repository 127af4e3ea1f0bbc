// The performance report in process: the load sampler's day wrap queues one
// multipart/related mail whose page and four BMP images Python's email
// parser and PIL read (241x101 each, in the order of their Content-Ids), the
// subject is the page's title after the system name, in English and German;
// the figures of the page (uptime, memory, calls, packets, mail, sessions);
// no sender, no mail; each address of the list its own mail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/timezones.h"
#include "builtin/dictionary.h"
#include "builtin/web_pages.h"
#include "calls/call_ending.h"
#include "email/load_sampler.h"
#include "email/performance_email.h"
#include "email/performance_report_hooks.h"
#include "settings/process_state.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/receive_filter.h"
#include "sip/sip_socket_send.h"
#include "tests/common/command_output.h"
#include "tests/common/email_record.h"
#include "tests/common/test_paths.h"
#include "tests/email/email_test_dir.h"
#include "tests/email/str_text.h"

namespace performance_email_test {

// In seconds, while walltime_pin takes milliseconds, hence the factor of 1000 in wrap_the_day.
const uint64_t day_start = 1797292800;   // 2026-12-15 00:00 UTC

// Load source handed to init_usage_graphs, so the samples do not depend on how busy the test
// machine is.
int no_load()
{
    return 0;
}
// Differs from four_threads, so that swapped SIP and HTTP counts would show in the sessions line.
int three_threads()
{
    return 3;
}
int four_threads()
{
    return 4;
}

// Fixture that sets up all a report needs: a sender, a recipient list and the report switch. The
// tests take these away one at a time to show that no mail goes out then.
class performance_email : public email_dir_test {
protected:
    void SetUp() override
    {
        email_dir_test::SetUp();
        load_pages_once();
        read_timezones(str());
        set_setting_raw(setting_timezone, str());
        set_setting_raw(setting_email_from, "PBX <pbx@x.test>");
        set_setting_raw(setting_sys_name, "Office");
        set_setting_raw(setting_email_cpu_report, "true");
        set_setting_raw(setting_email_list_performance, "admin@x.test");
    }

    // The timer, the pinned clock, the hooks and the settings are process-wide and would otherwise
    // carry over into later tests. The base class is torn down last, mirroring SetUp, which runs
    // it first.
    void TearDown() override
    {
        load_timer.cancel();
        walltime_pin(0);
        performance_report_calls = {};
        for (int id : {setting_email_from, setting_sys_name, setting_email_list_performance, setting_language_web})
            set_setting_raw(id, setting_catalogue_entry(id).default_value);
        email_dir_test::TearDown();
    }

    // The day wrap of the load sampler at 23:54 + 6 minutes.
    static void wrap_the_day()
    {
        // 23:54 is 86040 seconds into the day, which leaves exactly one slot of six minutes before
        // midnight. The clock is pinned before the graphs are initialised so that they start in
        // that last slot.
        walltime_pin((day_start + 23 * 3600 + 54 * 60) * 1000);
        init_usage_graphs(no_load);
        // The clock is not moved on between samples: it is the number of samples that completes
        // the slot and brings the day wrap.
        for (int i = 0; i < load_samples_per_slot; i++)
            sample_load();
    }

    // read_mail.py's lines for the spooled mail.
    std::string read_mail(const spooled_mail& m) const
    {
        return command_output("/usr/bin/python3 " + std::string(PBX_SOURCE_DIR) + "/tests/email/read_mail.py '" +
                              dir + "/spool/" + m.file + "'");
    }

    static std::string line_of(const std::string& lines, const std::string& key)
    {
        size_t at = lines.find("\n" + key + "=");
        // The first line has no newline before it, so it is tried separately; rfind with position
        // 0 matches only at the very start.
        if (at == std::string::npos)
            at = lines.rfind(key + "=", 0) == 0 ? 0 : std::string::npos;
        else
            at++;
        if (at == std::string::npos)
            return "<none>";
        // For "subject=Hi\n" at is 0 and end is 10, so substr(8, 2) gives "Hi". Without a final
        // newline end is npos, the length becomes huge and substr stops at the end of the text.
        size_t end = lines.find('\n', at);
        return lines.substr(at + key.size() + 1, end - at - key.size() - 1);
    }
};

TEST_F(performance_email, the_day_wrap_sends_the_page_and_four_images_in_english_and_german)
{
    struct language {
        const char* setting;
        const char* title;
    } languages[] = {{"en", "Performance report 2026/12/15"}, {"de", "Leistungsbericht 2026/12/15"}};
    for (const language& l : languages) {
        // Both languages use the same spool, so it is emptied first and the count of one below
        // holds for each pass.
        clear_spooled_mails(dir);
        set_setting_raw(setting_language_web, l.setting);
        wrap_the_day();
        std::vector<spooled_mail> mails = spooled_mails(dir);
        ASSERT_EQ(mails.size(), 1u) << log_text();
        EXPECT_EQ(mails[0].to, "<admin@x.test>");
        // The blank between name and address in the setting is gone in the mail's sender.
        EXPECT_EQ(mails[0].from, "PBX<pbx@x.test>");
        std::string read = read_mail(mails[0]);
        EXPECT_EQ(line_of(read, "subject"), std::string("Office: ") + l.title) << read;
        EXPECT_EQ(line_of(read, "type"), "multipart/related");
        size_t parts = read.find("part=");
        ASSERT_NE(parts, std::string::npos) << read;
        // Compares everything from the first part line up to "text=", so an additional part or
        // another order fails as well.
        EXPECT_EQ(read.substr(parts, read.find("text=") - parts),
                  "part=text/html cid=\n"
                  "part=image/bmp cid=<performance.bmp> image=241x101\n"
                  "part=image/bmp cid=<calls.bmp> image=241x101\n"
                  "part=image/bmp cid=<registrations.bmp> image=241x101\n"
                  "part=image/bmp cid=<mos.bmp> image=241x101\n")
            << read;
        std::string page = line_of(read, "text");
        // The page arrives on a single line with its newlines written as backslash and n, hence
        // the doubled backslash.
        EXPECT_EQ(page.rfind("<!DOCTYPE html>\\n<html lang=\"" + std::string(l.setting) + "\">", 0), 0u) << page;
        EXPECT_NE(page.find(std::string("<title>") + l.title + "</title>"), std::string::npos) << page;
        for (const char* cid : {"cid:performance.bmp", "cid:calls.bmp", "cid:registrations.bmp", "cid:mos.bmp"})
            EXPECT_NE(page.find(cid), std::string::npos) << cid;
        EXPECT_EQ(page.find("{ssi"), std::string::npos) << "every marker expanded: " << page;
        EXPECT_EQ(page.find("{lng"), std::string::npos) << "every marker expanded: " << page;
    }
}

TEST_F(performance_email, the_figures_of_the_page)
{
    // 90061 is 86400 + 3600 + 60 + 1, one of each unit. 86399 is the last second before the day
    // count rises, and 864000 shows that days are not padded.
    struct uptime {
        int64_t seconds;
        const char* text;
    } uptimes[] = {{0, "0 00:00:00"}, {90061, "1 01:01:01"}, {86399, "0 23:59:59"}, {864000, "10 00:00:00"}};
    for (const uptime& u : uptimes)
        EXPECT_EQ(text(format_uptime(u.seconds)), u.text);
    // Whole megabytes, rounded down: 1572864 bytes are 1.5 MB and give 1, while 1048575 is one
    // byte short of the first and gives 0. The trailing blank belongs to the result.
    EXPECT_EQ(text(format_mem_usage(1572864)), "1MB ");
    EXPECT_EQ(text(format_mem_usage(12u << 20)), "12MB ");
    EXPECT_EQ(text(format_mem_usage(1048575)), "0MB ");
    // Without hooks both thread counts read 0; the first hook set below supplies SIP, the second
    // HTTP.
    EXPECT_EQ(text(format_sessions_stat()), "Sessions: PAC=0, HTTP=0; Threads: SIP=0, HTTP=0");
    performance_report_calls = performance_report_hooks{three_threads, four_threads};
    EXPECT_EQ(text(format_sessions_stat()), "Sessions: PAC=0, HTTP=0; Threads: SIP=3, HTTP=4");

    // The packet counters and the start time are globals, so they are saved here and put back as
    // soon as performance_vars has taken its figures, before anything is checked.
    int old_transmit = sip_transmit, old_receive = sip_receive;
    sip_transmit = 5;
    sip_receive = 7;
    rtimestamp old_start = start_time;
    start_time = rtimestamp(rtimestamp::now().ns - rtimestamp::from_seconds(90061).ns);
    email_template_vars vars = performance_vars();
    start_time = old_start;
    sip_transmit = old_transmit;
    sip_receive = old_receive;
    EXPECT_EQ(text(vars["uptime"]), "1 01:01:01");
    EXPECT_EQ(text(vars["packet_stat"]), "Tx: 5 Rx: 7");
    EXPECT_EQ(text(vars["lang"]), "en");
    EXPECT_EQ(text(vars["sessions_stat"]), "Sessions: PAC=0, HTTP=0; Threads: SIP=3, HTTP=4");
    // The call counters run for the whole process and may already hold calls, so the expected text
    // is built from their current values.
    EXPECT_EQ(text(vars["callstat"]),
              std::to_string(ended_calls_answered.load()) + "/" + std::to_string(ended_calls_unanswered.load()) +
                  " (CDR: 0/0/0) 0/0 Calls");
    EXPECT_EQ(text(vars["mem_usage"]).back(), ' ');
    EXPECT_EQ(text(vars["cwd"]), dir);
    // These values vary with the build, the day or the state of the process, so they only have to
    // be there.
    for (const char* name : {"date", "version", "build_date", "email_stat", "wavstat"})
        EXPECT_FALSE(vars[name].empty()) << name;

    // The page shows each figure.
    clear_spooled_mails(dir);
    // The packet counters have their old values again by now, which is why the page is searched
    // for "Tx: " without a number; the thread hooks are still set.
    send_performance_email("admin@x.test", "BM", "BM", "BM", "BM");
    std::vector<spooled_mail> mails = spooled_mails(dir);
    ASSERT_EQ(mails.size(), 1u);
    std::string page_text = line_of(read_mail(mails[0]), "page_text");
    for (const char* shown : {"Threads: SIP=3, HTTP=4", "Tx: ", " Calls", "MB", "Uptime", "SIP packets"})
        EXPECT_NE(page_text.find(shown), std::string::npos) << shown << "\n" << page_text;
}

TEST_F(performance_email, each_address_its_mail_and_no_sender_no_mail)
{
    // Four entries between the semicolons, two mails: the empty one and the one without a usable
    // address are skipped. A bare address is put in angle brackets.
    send_performance_email("a@x.test; Bea <b@x.test>;;not an address<", "BM", "BM", "BM", "BM");
    std::vector<spooled_mail> mails = spooled_mails(dir);
    ASSERT_EQ(mails.size(), 2u) << log_text();
    EXPECT_EQ(mails[0].to, "<a@x.test>");
    EXPECT_EQ(mails[1].to, "Bea<b@x.test>");
    EXPECT_NE(log_text().find("Sending performance email to <a@x.test>"), std::string::npos) << log_text();

    clear_spooled_mails(dir);
    set_setting_raw(setting_email_from, "");
    send_performance_email("a@x.test", "BM", "BM", "BM", "BM");
    EXPECT_TRUE(spooled_mails(dir).empty());
    EXPECT_NE(log_text().find("No from address for sending performance email"), std::string::npos) << log_text();
    // Switched off, or nobody to send to: the day wrap sends nothing.
    set_setting_raw(setting_email_from, "PBX <pbx@x.test>");
    // Each pass takes away one condition alone, with the sender set again above, so an empty spool
    // can only come from that condition.
    for (const char* off : {"cpu_report", "list"}) {
        if (std::string(off) == "cpu_report")
            set_setting_raw(setting_email_cpu_report, "false");
        else
            set_setting_raw(setting_email_list_performance, "");
        wrap_the_day();
        EXPECT_TRUE(spooled_mails(dir).empty()) << off;
        // Switches the report back on so that the second pass tests the empty list by itself.
        set_setting_raw(setting_email_cpu_report, "true");
    }
}

}  // namespace performance_email_test
