// From outside, what the access list counts as a failed access: only a
// request refused after it answered a nonce the daemon gave to that same
// source address. Phones of our own on loopback addresses
// (loopback_sip_phone.h) speak to the running daemon. With blacklist_period
// at a minute every "no row" check below would black-list its source on a
// count of every request.
//
// Rows: domain "localhost" with extensions 41, 42 and 43 (passwords pw41,
// pw42, pw43); trunk "prov" (a gateway) whose registrar is 127.0.0.5.
#include <gtest/gtest.h>

#include <chrono>
#include <unistd.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/common/bus_caller_daemon.h"
#include "tests/common/email_record.h"
#include "tests/common/row_files.h"
#include "tests/registrar/loopback_sip_phone.h"

namespace failed_access_daemon_test {

using namespace loopback_sip;

class failed_access_daemon : public bus_caller_daemon_test {
protected:
    int provider_port = 0;

    const char* rules() const override { return ""; }
    std::string extra_settings() const override
    {
        return "<codec_preference>0</codec_preference><blacklist_attempts>" + std::to_string(attempts()) +
               "</blacklist_attempts><blacklist_period>60000</blacklist_period>"
               "<blacklist_expires>3600</blacklist_expires><email_from>pbx@localhost</email_from>"
               "<email_list_performance>ops@localhost</email_list_performance>";
    }
    virtual int attempts() const { return 4; }

    void prepare_directory() override
    {
        provider_port = free_tcp_udp_port();
        write_domain_rows(dir, 1, "localhost");
        write_account_rows(dir, 41, 1, "extensions", "41", {{"password", "pw41"}});
        write_account_rows(dir, 42, 1, "extensions", "42", {{"password", "pw42"}});
        write_account_rows(dir, 43, 1, "extensions", "43", {{"password", "pw43"}});
        write_row_file(dir, "trunks", 1, {{"name", "prov"}, {"type", "gateway"}, {"domain", "1"},
                                          {"reg_registrar", "127.0.0.5:" + std::to_string(provider_port)}});
    }

    // The number of rows of the table in the daemon's memory. The answer
    // comes after every event queued on the bus before the request: after
    // 1 500 listings on a loaded machine that took longer than 30 s once.
    int rows(const std::string& table)
    {
        std::string head = "rows " + table + " ";
        send_all(bus.fd, "!Rows\ttable=" + table + "\n");
        std::string line = bus.wait_for(head, 120);
        return line.size() > head.size() ? std::stoi(line.substr(head.size())) : -1;
    }

    // True once the log names the address as black-listed (10 s at most).
    bool wait_listed(const std::string& address)
    {
        return wait_log("The IP address " + address + " has been blacklisted for ", 10);
    }

    std::vector<std::string> blacklist_mails() const
    {
        std::vector<std::string> out;
        for (const std::string& m : email_record_lines(dir))
            if (m.find("blacklisted\tbody=") != std::string::npos)
                out.push_back(m);
        return out;
    }

    // count REGISTERs of 41 from the phone, each answering our fresh nonce
    // with a wrong password; the number of rounds that got both answers.
    int guess(loopback_phone& phone, const std::string& call_id, int count)
    {
        for (int i = 0; i < count; i++) {
            request r;
            r.call_id = call_id + "-" + std::to_string(i);
            if (status_of(with_digest(phone, sip_port, r, "wrong")) != "SIP/2.0 401 Authentication Required")
                return i;
        }
        return count;
    }
};

// Nothing of this answers a nonce of ours from its own address with a wrong
// password: a phone with three lines booting and subscribing to four keys,
// garbage, answers to nonces we never gave, and forged registrations from
// the provider's address. No row, and the provider is still answered.
TEST_F(failed_access_daemon, requests_that_answer_no_nonce_of_ours_from_their_source_never_list_it)
{
    // Three lines of one phone at once: three challenges, three answers.
    std::vector<std::unique_ptr<loopback_phone>> lines;
    std::vector<request> registers;
    for (const char* user : {"41", "42", "43"}) {
        lines.push_back(std::make_unique<loopback_phone>("127.0.0.1"));
        request r;
        r.user = user;
        r.call_id = std::string("line-") + user;
        registers.push_back(r);
        lines.back()->send(sip_port, request_text(*lines.back(), r));
    }
    for (size_t i = 0; i < lines.size(); i++) {
        std::string challenge;
        for (int k = 0; k < 5 && nonce_of(challenge).empty(); k++)
            challenge = lines[i]->receive_within(4000);
        ASSERT_FALSE(nonce_of(challenge).empty()) << registers[i].user << "\n" << challenge << log_text();
        registers[i].cseq++;
        registers[i].extra = authorization(registers[i], nonce_of(challenge), "pw" + registers[i].user);
    }
    for (size_t i = 0; i < lines.size(); i++)
        EXPECT_EQ(status_of(exchange(*lines[i], sip_port, registers[i])).substr(0, 11), "SIP/2.0 200") << registers[i].user;
    // The first line subscribes to four keys, each challenged and answered.
    for (int key = 0; key < 4; key++) {
        request r;
        r.method = "SUBSCRIBE";
        r.to_user = key % 2 ? "42" : "43";
        r.call_id = "key-" + std::to_string(key);
        std::string answer = with_digest(*lines[0], sip_port, r, "pw41");
        EXPECT_NE(answer, "") << key << log_text();
        EXPECT_EQ(answer.find("401 Authentication Required"), std::string::npos) << key << "\n" << answer;
    }

    // 1 500 datagrams of garbage, half of them with a request line.
    loopback_phone noise("127.0.0.21");
    std::mt19937 draw(89);
    for (int i = 0; i < 1500; i++) {
        std::string junk(20 + draw() % 180, ' ');
        for (char& c : junk)
            c = (char)(draw() % 256);
        if (i % 2)
            junk = "NOTIFY sip:41@localhost SIP/2.0\r\nCall-ID: junk-" + std::to_string(i) + "\r\n" + junk;
        noise.send(sip_port, junk);
        if (i % 100 == 99)
            usleep(20000);
    }
    // 50 answers to nonces we never gave out: each gets a fresh challenge.
    loopback_phone made_up("127.0.0.22");
    for (int i = 0; i < 50; i++) {
        request r;
        r.call_id = "made-up-" + std::to_string(i);
        r.extra = authorization(r, "0123456789abcdef0123456789ab" + std::to_string(1000 + i), "wrong");
        std::string answer = exchange(made_up, sip_port, r);
        ASSERT_FALSE(nonce_of(answer).empty()) << i << "\n" << answer << log_text();
    }
    // Five forged registrations from the provider's address on another
    // port, each a wrong answer to our nonce.
    loopback_phone forger("127.0.0.5");
    EXPECT_EQ(guess(forger, "forged", 5), 5) << log_text();

    // The provider's next call is answered.
    loopback_phone provider("127.0.0.5");
    request call;
    call.method = "INVITE";
    call.user = "4930555";
    call.to_user = "999";
    call.call_id = "provider-call";
    EXPECT_NE(exchange(provider, sip_port, call), "") << log_text();
    EXPECT_EQ(rows("accesslist"), 0) << log_text();
    EXPECT_EQ(count_in_log("has been blacklisted"), 0) << log_text();
    EXPECT_EQ(count_in_log("Traffic from 127.0.0."), 0) << log_text();
}

// Wrong passwords on our nonces are counted, whatever the guesser sends in
// between; a nonce takes one guess.
TEST_F(failed_access_daemon, wrong_answers_to_our_nonces_list_their_source)
{
    // Four wrong passwords: the row and the log line.
    loopback_phone guesser("127.0.0.31");
    EXPECT_EQ(guess(guesser, "guess", 4), 4) << log_text();
    EXPECT_TRUE(wait_listed("127.0.0.31")) << log_text();
    EXPECT_TRUE(wait_log("The IP address 127.0.0.31 has been blacklisted for 60 minutes because there were 4 "
                         "unsuccessful authentication attempts (sip).",
                         5))
        << log_text();
    request after;
    after.call_id = "after-listing";
    EXPECT_EQ(exchange(guesser, sip_port, after, 1500), "") << "a listed address is ignored";

    // A nonce answered wrong once is spent: the same nonce again, even with
    // the right password, gets a fresh challenge.
    loopback_phone reuser("127.0.0.32");
    request r;
    r.call_id = "reuse";
    std::string nonce = nonce_of(exchange(reuser, sip_port, r));
    ASSERT_FALSE(nonce.empty()) << log_text();
    r.cseq = 2;
    r.extra = authorization(r, nonce, "wrong");
    std::string refused = exchange(reuser, sip_port, r);
    EXPECT_EQ(status_of(refused), "SIP/2.0 401 Authentication Required") << refused;
    EXPECT_NE(refused.find("Password does not match"), std::string::npos) << refused;
    r.cseq = 3;
    r.extra = authorization(r, nonce, "pw41");
    std::string again = exchange(reuser, sip_port, r);
    EXPECT_EQ(status_of(again), "SIP/2.0 401 Authentication Required") << again;
    EXPECT_FALSE(nonce_of(again).empty()) << again;
    EXPECT_NE(nonce_of(again), nonce) << again;

    // A wrong answer, then an INVITE on one dialog, again and again: the
    // INVITEs reach a call port and clear nothing.
    loopback_phone caller("127.0.0.33");
    int rounds = 0;
    for (; rounds < 40; rounds++) {
        if (guess(caller, "mixed-" + std::to_string(rounds), 1) != 1)
            break;
        request invite;
        invite.method = "INVITE";
        invite.to_user = "42";
        invite.call_id = "one-dialog";
        invite.cseq = rounds + 1;
        exchange(caller, sip_port, invite, 1000);
    }
    EXPECT_LT(rounds, 10) << log_text();
    EXPECT_TRUE(wait_listed("127.0.0.33")) << log_text();
    EXPECT_EQ(count_in_log("The IP address 127.0.0.32 has been blacklisted"), 0) << log_text();
}

class failed_access_many_guessers : public failed_access_daemon {
protected:
    int attempts() const override { return 2; }
};

// 1 500 addresses, each listed on its second wrong answer: at most 1 000
// automatic rows stay (the oldest 500 go again), and one mail goes out a
// minute at most. (Each address costs three requests under the sanitizers:
// more addresses past the limit prove nothing more.)
TEST_F(failed_access_many_guessers, fifteen_hundred_guessers_leave_a_thousand_rows_and_one_mail)
{
    const int addresses = 1500, batch = 50;
    auto started = std::chrono::steady_clock::now();
    for (int first = 0; first < addresses; first += batch) {
        std::vector<std::unique_ptr<loopback_phone>> phones;
        std::vector<request> requests(batch);
        std::vector<std::string> nonces(batch);
        for (int i = 0; i < batch; i++) {
            int n = first + i;
            phones.push_back(std::make_unique<loopback_phone>("127.1." + std::to_string(n / 250) + "." +
                                                              std::to_string(n % 250 + 1)));
            requests[i].call_id = "many-" + std::to_string(n);
            phones[i]->send(sip_port, request_text(*phones[i], requests[i]));
        }
        // Each nonce answered wrong twice: a wrong password, then the spent
        // nonce. A request without an answer goes again, as a phone's would.
        for (int round = 0; round < 3; round++) {
            for (int i = 0; i < batch; i++) {
                std::string answer;
                for (int k = 0; k < 5; k++) {
                    answer = phones[i]->receive_within(4000);
                    if (answer.empty() && k < 2) {
                        phones[i]->send(sip_port, request_text(*phones[i], requests[i]));
                        continue;
                    }
                    if (answer.empty() || status_of(answer) != "SIP/2.0 100 Trying")
                        break;
                }
                ASSERT_EQ(status_of(answer), "SIP/2.0 401 Authentication Required")
                    << first + i << " round " << round << "\n" << answer;
                if (round == 0)
                    nonces[i] = nonce_of(answer);
                if (round == 2)
                    continue;
                requests[i].cseq++;
                requests[i].extra = authorization(requests[i], nonces[i], "wrong");
                phones[i]->send(sip_port, request_text(*phones[i], requests[i]));
            }
        }
    }
    EXPECT_TRUE(wait_log_count("has been blacklisted for ", addresses, 120)) << count_in_log("has been blacklisted");
    EXPECT_EQ(rows("accesslist"), 1000);
    EXPECT_TRUE(wait_log("The IP address 127.1.5.250 has been blacklisted", 5));
    std::vector<std::string> mails = blacklist_mails();
    // One mail a minute at most: a run slowed past the minute (a loaded
    // machine, a sanitizer build) may end in a second one.
    auto minutes = std::chrono::duration_cast<std::chrono::minutes>(std::chrono::steady_clock::now() - started).count();
    EXPECT_GE(mails.size(), 1u);
    EXPECT_LE(mails.size(), (size_t)(1 + minutes)) << minutes << " minutes";
}

}  // namespace failed_access_daemon_test
