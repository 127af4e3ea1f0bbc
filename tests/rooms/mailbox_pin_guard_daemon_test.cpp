// From outside, wrong mailbox PINs count across calls: 201 (baresip, its own
// Digest login) types three wrong PINs for 202's mailbox with RFC 4733 keys
// and the call ends; 202 on his own phone (Digest) still opens his mailbox at
// once, and his right PIN starts the count again; after three more wrong
// PINs the next call's right PIN is checked only after at least 5 s, and
// the following call's right PIN opens at once again.
#include <string>

#include "tests/rooms/mailbox_owner_daemon.h"

namespace mailbox_pin_guard_daemon_test {

class mailbox_pin_guard : public mailbox_owner_daemon_fixture {
protected:
    baresip_peer guest;

    void TearDown() override
    {
        guest.stop();
        mailbox_owner_daemon_fixture::TearDown();
    }

    static int events(baresip_peer& p, const std::string& type)
    {
        return p.count("\"type\":\"" + type + "\"");
    }

    static bool wait_events(baresip_peer& p, const std::string& type, int more_than, int seconds)
    {
        for (int i = 0; i < seconds * 10; i++) {
            if (events(p, type) > more_than)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    void send_keys(baresip_peer& p, const std::string& list)
    {
        for (char k : list) {
            ASSERT_TRUE(p.send_key(std::string(1, k)));
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    }

    // 201 calls 202's mailbox and types the PIN three times, wrong: the
    // daemon ends the call after the third "wrong PIN" prompt.
    void three_wrong_pins()
    {
        int established = events(guest, "CALL_ESTABLISHED"), closed = events(guest, "CALL_CLOSED");
        ASSERT_TRUE(guest.dial("sip:8202@localhost"));
        ASSERT_TRUE(wait_events(guest, "CALL_ESTABLISHED", established, 20)) << guest.control_text();
        for (int i = 0; i < 3; i++) {
            int wrong = count_in_log("Play audio_en/mb_wrong_pin.wav");
            send_keys(guest, "9999");
            ASSERT_TRUE(wait_more_in_log("Play audio_en/mb_wrong_pin.wav", wrong, 20)) << i << log_text();
        }
        ASSERT_TRUE(wait_events(guest, "CALL_CLOSED", closed, 30)) << guest.control_text();
    }

    // The phone calls the mailbox and types the right PIN; the seconds from
    // the last key to the mailbox's count of messages, -1 when it never came.
    double seconds_to_open(baresip_peer& p)
    {
        int established = events(p, "CALL_ESTABLISHED");
        int opened = count_in_log("Play audio_en/mb_you_have.wav");
        if (!p.dial("sip:8202@localhost") || !wait_events(p, "CALL_ESTABLISHED", established, 20))
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        send_keys(p, "1234");
        auto typed = std::chrono::steady_clock::now();
        if (!wait_more_in_log("Play audio_en/mb_you_have.wav", opened, 30))
            return -1;
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - typed).count();
        int closed = events(p, "CALL_CLOSED");
        p.hangup();
        wait_events(p, "CALL_CLOSED", closed, 20);
        return seconds;
    }
};

TEST_F(mailbox_pin_guard, wrong_pins_of_earlier_calls_delay_the_next_check_but_never_the_owner)
{
    start_daemon();
    ASSERT_TRUE(start_owner_phone()) << phone.output() << log_text();
    ASSERT_TRUE(guest.start("201@localhost", "pw201", sip_port) && guest.wait_for("[1 binding]", 20))
        << guest.output();

    three_wrong_pins();
    double owner = seconds_to_open(phone);
    EXPECT_GE(owner, 0) << phone.control_text() << log_text();
    EXPECT_LT(owner, 4.0) << "the owner on his own phone waits for nobody";
    EXPECT_EQ(count_in_log("PIN checked in"), 0) << log_text();

    // The owner's right PIN started the count again: three more wrong ones.
    three_wrong_pins();
    // Counted from a quarter second after the last key.
    double held = seconds_to_open(guest);
    EXPECT_GE(held, 4.7) << log_text();
    EXPECT_LT(held, 15.0) << log_text();
    EXPECT_EQ(count_in_log("Mailbox 202: PIN checked in 5 s"), 1) << log_text();
    // That right PIN started the count again too.
    double again = seconds_to_open(guest);
    EXPECT_GE(again, 0) << log_text();
    EXPECT_LT(again, 4.0) << log_text();
    EXPECT_EQ(count_in_log("PIN checked in"), 1) << log_text();
}

}  // namespace mailbox_pin_guard_daemon_test
