// The star codes of doc/features.xml with real phones: baresip 201, 202 and
// 203 on the daemon started with the document. 202 dials *78: its row turns
// do-not-disturb and 201's call to 202 never rings 202: 202's mailbox
// answers it with its greeting; *79 turns it off and
// the next call reaches 202. 202 dials *71203: 201's call to 202 rings 203
// instead; *72 clears the forward and 202 rings again. 203 dials *62 and
// types 07:30 with the daemon's wall clock started at 07:29:15 UTC (the
// document names no time zone): its row holds the time, and at that minute
// 203's phone rings with the wake-up call and answers it.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/baresip_peer.h"
#include "tests/common/features_scenario.h"
#include "tests/common/utc_time.h"
#include "tests/common/wall_clock_preload.h"

namespace features_star_codes_daemon_test {

// The text of the element in a row file; "" when the row has none (a row
// file leaves empty cells out).
std::string row_element(const std::string& file_text, const std::string& name)
{
    size_t from = file_text.find("<" + name + ">");
    if (from == std::string::npos)
        return "";
    from += name.size() + 2;
    return file_text.substr(from, file_text.find("</" + name + ">", from) - from);
}

class features_star_codes : public features_scenario_test {
protected:
    void SetUp() override
    {
        features_scenario_test::SetUp();
        ASSERT_NO_FATAL_FAILURE(start_with_phones({201, 202, 203}));
    }

    // The cell of the extension's row (202 is row 2 of the document).
    std::string extension_cell(int row, const std::string& column) const
    {
        return row_element(slurp_file(dir + "/extensions/" + std::to_string(row) + ".xml"), column);
    }

    bool wait_extension_cell(int row, const std::string& column, const std::string& value, int seconds) const
    {
        for (int i = 0; i < seconds * 10; i++) {
            if (extension_cell(row, column) == value)
                return true;
            usleep(100000);
        }
        return false;
    }

    static int incoming(baresip_peer& phone) { return phone.count("\"direction\":\"incoming\""); }

    // 201 calls 202; true when the phone that must answer answers (baresip
    // answers at once) and the others did not ring. 201 hangs up.
    bool call_202_reaches(baresip_peer& answering, baresip_peer& silent)
    {
        int answered = answering.count("\"type\":\"CALL_ESTABLISHED\"");
        int rung = incoming(silent);
        if (!phone_201.dial("sip:202@localhost"))
            return false;
        bool reached = false;
        for (int i = 0; i < 200 && !reached; i++) {
            reached = answering.count("\"type\":\"CALL_ESTABLISHED\"") > answered;
            usleep(100000);
        }
        phone_201.hangup();
        int closed = answering.count("\"type\":\"CALL_CLOSED\"");
        for (int i = 0; i < 100 && reached && answering.count("\"type\":\"CALL_CLOSED\"") == closed; i++)
            usleep(100000);
        return reached && incoming(silent) == rung;
    }
};

TEST_F(features_star_codes, do_not_disturb_on_and_off)
{
    ASSERT_TRUE(dial_code(phone_202, "*78")) << phone_202.control_text() << log_text();
    ASSERT_TRUE(wait_extension_cell(2, "dnd", "true", 10)) << log_text();

    // While it is on, 201's call does not ring 202. Camp-on is off in the
    // document and 202 has a mailbox: the call takes the unavailable path to
    // 202's mailbox, which answers 201 and greets it.
    int rung = incoming(phone_202);
    int closed = phone_201.count("\"type\":\"CALL_CLOSED\"");
    int answered = phone_201.count("\"type\":\"CALL_ESTABLISHED\"");
    size_t logged = log_text().size();
    ASSERT_TRUE(phone_201.dial("sip:202@localhost"));
    EXPECT_TRUE(wait_more(phone_201, "CALL_ESTABLISHED", answered, 30)) << phone_201.control_text() << log_text();
    bool greeted = false;
    for (int i = 0; i < 200 && !greeted; i++) {
        greeted = log_text().find("Play audio_en/mb_this_is_the_mailbox_of.wav", logged) != std::string::npos;
        if (!greeted)
            usleep(100000);
    }
    EXPECT_TRUE(greeted) << "202's mailbox greets 201\n" << log_text().substr(logged);
    EXPECT_EQ(phone_201.count("\"type\":\"CALL_CLOSED\""), closed) << "the mailbox keeps 201's call open\n"
                                                                   << phone_201.control_text();
    phone_201.hangup();
    EXPECT_TRUE(wait_more(phone_201, "CALL_CLOSED", closed, 20)) << phone_201.control_text();
    EXPECT_EQ(incoming(phone_202), rung) << "202 rang while in do-not-disturb\n" << phone_202.control_text();

    ASSERT_TRUE(dial_code(phone_202, "*79")) << phone_202.control_text() << log_text();
    ASSERT_TRUE(wait_extension_cell(2, "dnd", "false", 10)) << log_text();
    EXPECT_TRUE(call_202_reaches(phone_202, phone_203)) << phone_201.control_text() << phone_202.control_text()
                                                        << log_text();
}

TEST_F(features_star_codes, call_forward_set_and_cleared)
{
    ASSERT_TRUE(dial_code(phone_202, "*71203")) << phone_202.control_text() << log_text();
    ASSERT_TRUE(wait_extension_cell(2, "cfa", "203", 10)) << extension_cell(2, "cfa") << "\n" << log_text();
    EXPECT_TRUE(call_202_reaches(phone_203, phone_202)) << "forwarded to 203\n"
                                                        << phone_201.control_text() << phone_203.control_text()
                                                        << log_text();

    ASSERT_TRUE(dial_code(phone_202, "*72")) << phone_202.control_text() << log_text();
    ASSERT_TRUE(wait_extension_cell(2, "cfa", "", 10)) << extension_cell(2, "cfa") << "\n" << log_text();
    EXPECT_TRUE(call_202_reaches(phone_202, phone_203)) << "202 again\n"
                                                        << phone_201.control_text() << phone_202.control_text()
                                                        << log_text();
}

// The daemon on a wall clock started at 07:29:15 UTC: 07:30 lies 45 s
// ahead, and a booking still within the minute 07:30 (a slow start on a
// loaded machine) is due at once, at its time as well.
class features_star_codes_wakeup : public features_star_codes {
protected:
    void SetUp() override
    {
        features_scenario_test::SetUp();
        {
            wall_clock_preload clock(utc_seconds(2026, 12, 11, 7, 29, 15));
            ASSERT_TRUE(clock.ready);
            ASSERT_TRUE(start_features("<log_level>9</log_level>")) << err() << log_text();
        }
        for (int e : {201, 202, 203})
            ASSERT_TRUE(start_phone(phone_of(e), std::to_string(e))) << e << "\n" << phone_of(e).output() << log_text();
    }
};

TEST_F(features_star_codes_wakeup, a_wakeup_call_at_its_time)
{
    const char keys[] = "0730", stored[] = "7:30";

    int answered = events(phone_203, "CALL_ESTABLISHED");
    ASSERT_TRUE(phone_203.dial("sip:*62@localhost"));
    ASSERT_TRUE(wait_more(phone_203, "CALL_ESTABLISHED", answered, 20)) << phone_203.control_text() << log_text();
    usleep(800000);
    for (const char* k = keys; *k; k++) {
        ASSERT_TRUE(phone_203.send_key(std::string(1, *k)));
        usleep(400000);
    }
    EXPECT_TRUE(wait_extension_cell(3, "wakeup", stored, 20)) << extension_cell(3, "wakeup") << "\n" << log_text();
    int closed = events(phone_203, "CALL_CLOSED");
    if (!wait_more(phone_203, "CALL_CLOSED", closed, 15))
        phone_203.hangup();

    // At the minute (the schedule runs every 15 s) 203's phone rings with
    // the wake-up call and answers it.
    int woken = events(phone_203, "CALL_ESTABLISHED");
    EXPECT_TRUE(wait_more(phone_203, "CALL_ESTABLISHED", woken, 120)) << phone_203.control_text() << log_text();
    EXPECT_TRUE(phone_203.wait_for("Wakeup", 5)) << phone_203.output();
    phone_203.hangup();
}

}  // namespace features_star_codes_daemon_test
