// The scheduled conference actions of the user portal in a started pbx,
// driven with curl as the users 41 (the moderator) and 42: a booking of room
// 300 (no PIN length set) makes a row with two 6-digit PINs and mails the
// invitations; a sipp caller typing the participant PIN joins; the calendar
// download is read by python3-icalendar; the recording download is
// byte-exact and falls back to the page; another user's downloads and
// deletion are refused with their log lines; a date without a day books
// nothing.
#include <sys/stat.h>

#include <sstream>

#include "tests/common/email_record.h"
#include "tests/common/wait_until.h"
#include "tests/rooms/calendar_oracle.h"
#include "tests/rooms/conference_daemon.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace conference_actions_daemon_test {

using login_daemon_test::answer;

class conference_actions_daemon : public conference_daemon_test {
protected:
    // Room 300 of type "scheduled" with an empty `length`; 41 and 42 with
    // web passwords, 42 with a mail address; both logged in.
    void start_and_log_in()
    {
        start_daemon({{"type", "scheduled"}, {"length", ""}}, {{"tz", "GMT"}}, [&] {
            write_account_rows(dir, 41, 1, "extensions", "41", {{"web_pass", "pw41"}});
            write_account_rows(dir, 42, 1, "extensions", "42",
                               {{"web_pass", "pw42"}, {"email_address", "ext42@b.test"}});
        });
        log_in("41");
        log_in("42");
    }

    std::string jar(const std::string& user) const { return folder() + "/cookies-" + user; }
    std::string url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(http_port) + path;
    }

    // The user's session in a cookie jar: the first visit's cookie, then the
    // login's new one.
    void log_in(const std::string& user)
    {
        web(user, "'" + url("/") + "'");
        answer in = web(user, "-d 'login_account=" + user + "@localhost&login_password=pw" + user +
                                  "&login_type=user&login=1' '" + url("/login.htm") + "'");
        ASSERT_EQ(in.header("Location"), "usr_index.htm") << in.text;
    }

    // curl with the user's cookies; links of the page carry its Referer.
    answer web(const std::string& user, const std::string& args)
    {
        answer a;
        a.text = command_output("curl -s -i --max-time 30 -b '" + jar(user) + "' -c '" + jar(user) + "' -H 'Referer: " +
                                url("/usr_conf.htm") + "' " + args);
        return a;
    }
    answer link(const std::string& user, const std::string& query)
    {
        return web(user, "'" + url("/usr_conf.htm?" + query) + "'");
    }

    std::vector<int> schedule_rows()
    {
        std::vector<int> rows;
        std::istringstream in(command_output("ls '" + dir + "/schedules' 2>/dev/null | grep -v index"));
        std::string name;
        while (in >> name)
            rows.push_back(atoi(name.c_str()));
        return rows;
    }
};

TEST_F(conference_actions_daemon, booking_joining_downloads_and_deletion)
{
    start_and_log_in();
    answer booked = web("41", "--data-raw 'addconf=true&room=300&date=12/31/2099&start=10:00&end=11:00&name=Plan"
                              "&emails=42;x@y.test;bogus&record=true&mod_enter=no_mod&mod_exit=no_change' '" +
                                  url("/usr_conf.htm") + "'");
    ASSERT_EQ(booked.status(), "HTTP/1.1 200 Ok") << booked.text;
    std::vector<int> rows = schedule_rows();
    ASSERT_EQ(rows.size(), 1u);
    int row = rows[0];
    std::string mpin = cell("schedules", row, "mpin"), upin = cell("schedules", row, "upin");
    EXPECT_EQ(cell("schedules", row, "moderator"), "41");
    EXPECT_EQ(cell("schedules", row, "id"), "300");
    EXPECT_EQ(mpin.size(), 6u);
    EXPECT_EQ(upin.size(), 6u);
    EXPECT_NE(mpin, upin);
    EXPECT_TRUE(wait_log("bogus is neither a user nor a valid email address", 10)) << log_text();
    std::vector<spooled_mail> mails = spooled_mails(dir);
    ASSERT_EQ(mails.size(), 2u);
    std::string to = mails[0].to + " " + mails[1].to;
    EXPECT_NE(to.find("ext42@b.test"), std::string::npos) << to;
    EXPECT_NE(to.find("x@y.test"), std::string::npos) << to;
    for (const spooled_mail& m : mails) {
        struct stat st;
        ASSERT_EQ(stat((dir + "/spool/" + m.file).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << m.file;
        EXPECT_EQ(m.body.find("MAILTO:bogus"), std::string::npos) << "no attendee line for it\n" << m.body;
    }
    // The page lists it with both PINs.
    std::string page = web("41", "'" + url("/usr_conf.htm") + "'").body();
    EXPECT_NE(page.find("<td>" + mpin + "</td><td>" + upin + "</td>"), std::string::npos) << page;
    EXPECT_NE(page.find("usr_conf.htm?sched_conf=" + std::to_string(row)), std::string::npos) << page;

    // A caller typing the participant PIN joins.
    std::vector<timed_key> keys;
    for (size_t i = 0; i < upin.size(); i++)
        keys.push_back({(int)(500 + 300 * i), upin[i]});
    conference_caller& guest = call("43", 1000, keys, 20, 12000);
    EXPECT_TRUE(wait_log_count("entered conference", 1, 30)) << log_text();
    EXPECT_EQ(ended(guest, 40), 0) << slurp_file(guest.folder + "/sipp.txt");

    // The calendar entry, and no page behind it.
    std::string id = std::to_string(row);
    answer calendar = link("41", "sched_conf=" + id);
    EXPECT_EQ(calendar.status(), "HTTP/1.1 200 Ok");
    EXPECT_EQ(calendar.header("Content-Type"), "text/calendar;charset=\"utf-8\"");
    EXPECT_EQ(calendar.body().find("<html"), std::string::npos) << calendar.body();
    calendar_reading read = read_calendar(calendar.body(), folder() + "/entry.ics");
    EXPECT_EQ(read.get("error"), "") << calendar.body();
    EXPECT_EQ(read.get("method"), "PUBLISH") << read.text();
    EXPECT_NE(read.get("description").find(upin), std::string::npos) << read.text();

    // 42 gets the page and the refusals; the row stays.
    struct refusal_case {
        const char* action;
        const char* log;    // nullptr: refused without a line
    };
    const refusal_case refusals[] = {
        {"sched_conf", "Conference invitation refused: schedule %d is not moderated by 42"},
        {"load_conf", nullptr},
        {"delete_conf", "Cannot delete conference because ID does not match moderator ID"},
    };
    std::string recording = "recordings/schedule" + id + "-" + cell("schedules", row, "start") + ".wav";
    std::string fixture = "RIFF....WAVEfmt \x01\x02\x03 recorded bytes\n";
    write_file_in_dir(recording, fixture);
    for (const refusal_case& r : refusals) {
        answer a = link("42", std::string(r.action) + "=" + id);
        EXPECT_EQ(a.status(), "HTTP/1.1 200 Ok") << r.action;
        EXPECT_EQ(a.header("Content-Type").find("text/html"), 0u) << r.action << a.text.substr(0, 300);
        EXPECT_NE(a.body().find("id=\"conf_form\""), std::string::npos) << r.action;
        if (r.log != nullptr) {
            char line[200];
            snprintf(line, sizeof line, r.log, row);
            EXPECT_TRUE(wait_log(line, 10)) << line;
        }
    }
    EXPECT_EQ(schedule_rows(), std::vector<int>{row});
    EXPECT_EQ(slurp_file(dir + "/" + recording), fixture);

    // The moderator's recording download, byte for byte; without the file,
    // the page.
    answer sound = link("41", "load_conf=" + id);
    EXPECT_EQ(sound.status(), "HTTP/1.1 200 Ok");
    EXPECT_EQ(sound.header("Content-Type"), "audio/wav");
    EXPECT_EQ(sound.body(), fixture);
    std::string hidden = dir + "/" + recording + ".away";
    ASSERT_EQ(rename((dir + "/" + recording).c_str(), hidden.c_str()), 0);
    answer fallback = link("41", "load_conf=" + id);
    EXPECT_NE(fallback.body().find("id=\"conf_form\""), std::string::npos) << fallback.text.substr(0, 300);
    ASSERT_EQ(rename(hidden.c_str(), (dir + "/" + recording).c_str()), 0);

    // The moderator deletes row and recording.
    link("41", "delete_conf=" + id);
    EXPECT_TRUE(wait_until([&] { return schedule_rows().empty(); }, 10));
    EXPECT_FALSE(has_file(recording));
}

TEST_F(conference_actions_daemon, a_date_without_a_day_books_nothing)
{
    start_and_log_in();
    struct date_case {
        const char* date;
        const char* start;
    } cases[] = {{"5", "10:00"}, {"12/31/2099", ""}};
    for (const date_case& c : cases) {
        answer a = web("41", std::string("--data-raw 'addconf=true&room=300&date=") + c.date + "&start=" + c.start +
                                 "&end=11:00&name=Bad' '" + url("/usr_conf.htm") + "'");
        EXPECT_EQ(a.status(), "HTTP/1.1 200 Ok") << c.date;
    }
    EXPECT_TRUE(wait_log("Setup conference: Date or time not understood", 10)) << log_text();
    EXPECT_TRUE(schedule_rows().empty());
    EXPECT_TRUE(spooled_mails(dir).empty());
}

}   // namespace conference_actions_daemon_test
