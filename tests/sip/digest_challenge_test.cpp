// The server side of Digest: challenges, answers accepted once, wrong
// passwords, answers for another target, old nonces, empty passwords and
// the trusted networks; nonces bound to the address they were given to, spent
// by a wrong answer, and the count of failed accesses they drive. Answers are
// computed with OpenSSL's MD5.
#include <gtest/gtest.h>

#include <string>

#include "net/access_list.h"
#include "net/ip_adr.h"
#include "runtime/time.h"
#include "settings/process_state.h"
#include "settings/settings.h"
#include "sip/digest_check.h"
#include "tests/common/text.h"
#include "tests/sip/digest_test_util.h"

namespace {

// The clock is pinned to this moment in milliseconds, so nonce ages in the tests are exact sums
// from here and do not depend on how fast they run.
const uint64_t start_ms = 1700000000000ull;

// Fixture for the check of one account. A test usually gets a nonce through challenge(), builds an
// answer to it with answer(), wraps that in a request with answered() and runs the check again.
// Its return value is true when the request must stop and false when it may go on.
struct digest_challenge : ::testing::Test {
    // Holds the account and also the nonces given for it. Each test has a fixture of its own, so
    // it starts with an empty nonce set.
    digest_credentials creds;

    void SetUp() override
    {
        walltime_pin(start_ms);
        set_setting_raw(setting_app_user_agent, "test-pbx");
        set_setting_raw(setting_allow_empty_passwords, "false");
        // The limit of 100 lies far above the two failures that a single source reaches in these
        // tests.
        set_setting_raw(setting_blacklist_attempts, "100");
        set_setting_raw(setting_blacklist_period, "60000");
        // Failure counts and the addresses nonces were given to are kept outside creds, so a new
        // fixture alone would not clear them.
        access_list_reset();
        digest_nonce_sources_reset();
        creds.realm = "example.com";
        creds.username = "alice";
        creds.password = "s3cret";
    }
    void TearDown() override
    {
        access_list_reset();
        digest_nonce_sources_reset();
        walltime_pin(0);
    }

    // Sends the request through the check; the nonce of the 401's challenge, or "".
    std::string challenge(const sip_packet& request, sip_packet& out)
    {
        // Only for requests that must be stopped; the expectation fails when one passes. The
        // challenge is read from the response, so a refusal without one returns an empty string.
        EXPECT_TRUE(challenge_request(request, creds, out));
        return digest_param_of(text_of(out.get_header(str("WWW-Authenticate"), str::null)), "nonce");
    }

    // Makes an answer that is right in itself: the digest is computed over the very URI, realm and
    // user it names. With the defaults it fits creds; changing one argument gives an answer that
    // fails for that single reason.
    static std::string answer(const std::string& nonce, const std::string& password = "s3cret",
                              const std::string& uri = "sip:example.com", const std::string& realm = "example.com",
                              const std::string& scheme = "Digest", const std::string& user = "alice")
    {
        // The method is fixed to REGISTER and has to agree with the request that answered()
        // builds.
        std::string response = oracle_digest(user, realm, password, "REGISTER", uri, nonce);
        return scheme + " username=\"" + user + "\",realm=\"" + realm + "\",nonce=\"" + nonce + "\",uri=\"" + uri +
               "\",response=\"" + response + "\",algorithm=MD5";
    }

    // The peer has to be the address the nonce was given to, or even a right answer is only
    // challenged again.
    static sip_packet answered(const std::string& authorization, const std::string& peer = "192.0.2.10")
    {
        sip_packet p = digest_request("REGISTER", "sip:example.com", peer);
        p.add_header(str("Authorization"), str_of(authorization));
        return p;
    }
};

TEST_F(digest_challenge, no_authorization_gets_401_with_the_exact_challenge)
{
    sip_packet out;
    std::string nonce = challenge(digest_request("REGISTER", "sip:example.com"), out);
    EXPECT_EQ(out.code, 401);
    EXPECT_EQ(text_of(out.reason), "Authentication Required");
    // The nonce is 32 lower-case hex digits, a width that
    // a_full_set_trims_its_smallest_nonce_first copies for its own keys.
    EXPECT_TRUE(is_lower_hex(nonce, 32)) << nonce;
    std::string printed = text_of(out.print(ip_adr(string_to_ip("192.0.2.10"), 5060), sip_transport()));
    // The printed line is compared whole, so order, quoting and the missing stale parameter are
    // all fixed.
    EXPECT_NE(printed.find("\r\nWWW-Authenticate: Digest realm=\"example.com\",nonce=\"" + nonce +
                           "\",domain=\"sip:example.com\",algorithm=MD5\r\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("\r\nUser-Agent: test-pbx/" + std::string(pbx_version) + "\r\n"), std::string::npos)
        << printed;
    // The nonce has to be remembered, since a later answer is accepted only against this set.
    EXPECT_EQ(creds.nonces.count(str_of(nonce)), 1u);

    sip_packet again;
    std::string second = challenge(digest_request("REGISTER", "sip:example.com"), again);
    // Every challenge brings a new nonce and leaves the earlier one valid, so two requests in
    // flight can both be answered.
    EXPECT_NE(second, nonce);
    EXPECT_EQ(creds.nonces.size(), 2u);
}

TEST_F(digest_challenge, right_answer_passes_once_and_a_replay_is_challenged_again)
{
    sip_packet out;
    std::string nonce = challenge(digest_request("REGISTER", "sip:example.com"), out);
    sip_packet request = answered(answer(nonce));

    sip_packet none;
    EXPECT_FALSE(challenge_request(request, creds, none));
    // Passing removes the nonce, and this removal is what makes the answer good for one use.
    EXPECT_EQ(creds.nonces.count(str_of(nonce)), 0u);

    sip_packet replay;
    // The replay is the identical request. Its nonce is no longer known, so it is treated as
    // unanswered and gets a new challenge, without the warning that a wrong password brings.
    std::string fresh = challenge(request, replay);
    EXPECT_EQ(replay.code, 401);
    EXPECT_FALSE(fresh.empty());
    EXPECT_NE(fresh, nonce);
    EXPECT_TRUE(replay.get_header(str("Warning"), str::null).empty());
}

TEST_F(digest_challenge, wrong_password_gets_the_warning_and_no_challenge)
{
    sip_packet out;
    std::string nonce = challenge(digest_request("REGISTER", "sip:example.com"), out);
    sip_packet refused;
    // The helper is not used here, because this refusal carries no nonce to return.
    EXPECT_TRUE(challenge_request(answered(answer(nonce, "guess")), creds, refused));
    EXPECT_EQ(refused.code, 401);
    EXPECT_EQ(text_of(refused.get_header(str("Warning"), str::null)), "399 example.com Password does not match");
    // With no challenge in the 401 the client has nothing to answer, so it does not try the same
    // wrong password again at once.
    EXPECT_TRUE(refused.get_header(str("WWW-Authenticate"), str::null).empty());
}

// Each answer is right in itself but not for this request or this challenge.
TEST_F(digest_challenge, answers_for_another_target_get_a_fresh_challenge)
{
    // Each row swaps one of URI, realm, scheme and user; the nonce and the password stay right.
    struct row {
        const char* why;
        std::string uri, realm, scheme, user;
    } rows[] = {
        {"answer made for another Request-URI", "sip:other.example.com", "example.com", "Digest", "alice"},
        {"answer for another realm", "sip:example.com", "other.example.com", "Digest", "alice"},
        {"not the Digest scheme", "sip:example.com", "example.com", "Basic", "alice"},
        {"another user", "sip:example.com", "example.com", "Digest", "bob"},
    };
    for (const row& r : rows) {
        sip_packet out;
        std::string nonce = challenge(digest_request("REGISTER", "sip:example.com"), out);
        sip_packet again;
        // The digest is computed from the row's own values, so the refusal comes from comparing
        // them with the request and the account, not from a bad digest.
        std::string fresh = challenge(answered(answer(nonce, "s3cret", r.uri, r.realm, r.scheme, r.user)), again);
        EXPECT_EQ(again.code, 401) << r.why;
        EXPECT_FALSE(fresh.empty()) << r.why;
        // An absent parameter reads as an empty string. These answers are unfit, not late, so
        // nothing may be called stale.
        EXPECT_EQ(digest_param_of(text_of(again.get_header(str("WWW-Authenticate"), str::null)), "stale"), "")
            << r.why;
        // Such an answer says nothing about the password, so the nonce is kept; a wrong password
        // spends it, as a_wrong_answer_spends_its_nonce shows.
        EXPECT_EQ(creds.nonces.count(str_of(nonce)), 1u) << r.why << ": the unused nonce stays";
    }
}

TEST_F(digest_challenge, a_uri_equal_by_the_uri_rules_is_accepted)
{
    sip_packet out;
    std::string nonce = challenge(digest_request("REGISTER", "sip:example.com"), out);
    sip_packet none;
    // The digest covers the URI as the client spelled it, while the comparison with the
    // Request-URI ignores the case of the host. Hashing the Request-URI instead would refuse this
    // answer.
    EXPECT_FALSE(challenge_request(answered(answer(nonce, "s3cret", "sip:EXAMPLE.com")), creds, none));
}

TEST_F(digest_challenge, an_old_nonce_gets_a_stale_challenge)
{
    struct row {
        // Age of the nonce when its answer arrives. The limit is inclusive: 300 seconds still pass
        // and 301 do not.
        int age_s;
        bool passes;
    } rows[] = {{299, true}, {300, true}, {301, false}, {3600, false}};
    for (const row& r : rows) {
        // The row before has moved the clock, by up to an hour, so it goes back before a new nonce
        // is given.
        walltime_pin(start_ms);
        sip_packet out;
        std::string nonce = challenge(digest_request("REGISTER", "sip:example.com"), out);
        // Seconds become milliseconds: 301 gives start_ms + 301000.
        walltime_pin(start_ms + (uint64_t)r.age_s * 1000);
        sip_packet later;
        bool stopped = challenge_request(answered(answer(nonce)), creds, later);
        EXPECT_EQ(stopped, !r.passes) << r.age_s;
        if (r.passes)
            continue;
        std::string www = text_of(later.get_header(str("WWW-Authenticate"), str::null));
        EXPECT_EQ(digest_param_of(www, "stale"), "TRUE") << r.age_s << " " << www;
        EXPECT_NE(digest_param_of(www, "nonce"), nonce);
        // The expired nonce is dropped as well, so sending the same answer again cannot get the
        // stale reply a second time.
        EXPECT_EQ(creds.nonces.count(str_of(nonce)), 0u);
    }
}

TEST_F(digest_challenge, an_old_nonce_with_a_wrong_password_is_not_stale)
{
    sip_packet out;
    std::string nonce = challenge(digest_request("REGISTER", "sip:example.com"), out);
    // One second past the limit, so only the password separates this case from the stale one
    // above.
    walltime_pin(start_ms + 301000);
    sip_packet later;
    EXPECT_TRUE(challenge_request(answered(answer(nonce, "guess")), creds, later));
    std::string www = text_of(later.get_header(str("WWW-Authenticate"), str::null));
    EXPECT_FALSE(www.empty());
    // stale tells a client that its password was right and only the nonce was too old. A wrong
    // password must not get that confirmation, so the new challenge comes without it.
    EXPECT_EQ(www.find("stale"), std::string::npos) << www;
}

TEST_F(digest_challenge, second_authorization_line_may_carry_the_answer)
{
    sip_packet out;
    std::string nonce = challenge(digest_request("REGISTER", "sip:example.com"), out);
    sip_packet request = digest_request("REGISTER", "sip:example.com");
    // The first line is for another realm and has a made-up nonce. It must be skipped and not
    // refused, as a request may carry credentials for several servers.
    request.add_header(str("Authorization"), str_of(answer("0123456789abcdef0123456789abcdef", "x", "sip:example.com",
                                                           "other.example.com")));
    request.add_header(str("Authorization"), str_of(answer(nonce)));
    sip_packet none;
    EXPECT_FALSE(challenge_request(request, creds, none));
}

TEST_F(digest_challenge, empty_password_follows_the_setting_without_a_response)
{
    // Only the exact text "true" lets an empty password pass; an empty setting, "yes" and "TRUE"
    // all stop the request.
    struct row {
        const char* setting;
        bool stopped;
    } rows[] = {{"true", false}, {"false", true}, {"", true}, {"yes", true}, {"TRUE", true}};
    creds.password = "";
    for (const row& r : rows) {
        set_setting_raw(setting_allow_empty_passwords, r.setting);
        // A response left from before is emptied whole.
        sip_packet out(401, str("Unauthorized"), digest_request("REGISTER", "sip:example.com"));
        out.add_header(str("Warning"), str("399 x"));
        // A stopped request leaves the response with code 0. The caller must check the code before
        // sending, because true alone does not mean that there is an answer to send.
        EXPECT_EQ(challenge_request(digest_request("REGISTER", "sip:example.com"), creds, out), r.stopped)
            << r.setting;
        EXPECT_EQ(out.code, 0) << r.setting << ": nothing is sent";
        EXPECT_TRUE(out.vias.empty()) << r.setting;
        EXPECT_TRUE(out.get_header(str("Warning"), str::null).empty()) << r.setting;
        EXPECT_TRUE(out.call_id.empty()) << r.setting;
        // No challenge was made, so no nonce may have been stored for this account either.
        EXPECT_TRUE(creds.nonces.empty());
    }
}

TEST_F(digest_challenge, source_outside_the_trusted_networks_gets_403)
{
    // The spaces around the network are part of the case: the list has to be read without them.
    creds.trusted = " 10.0.0.0/8 ";
    sip_packet out;
    // challenge_request() does not look at the trusted networks, so this source outside them still
    // gets a nonce. The network test belongs to check_credentials().
    std::string nonce = challenge(digest_request("REGISTER", "sip:example.com"), out);
    sip_packet request = answered(answer(nonce));
    request.peer = ip_adr(string_to_ip("192.168.1.5"), 5060);
    sip_packet refused;
    EXPECT_TRUE(check_credentials(request, creds, refused));
    EXPECT_EQ(refused.code, 403);
    EXPECT_EQ(text_of(refused.reason), "Forbidden");
    EXPECT_EQ(text_of(refused.get_header(str("User-Agent"), str::null)), "test-pbx/" + std::string(pbx_version));

    // Inside the list the answer counts, to a nonce given to that address.
    nonce = challenge(digest_request("REGISTER", "sip:example.com", "10.1.2.3"), out);
    sip_packet none;
    EXPECT_FALSE(check_credentials(answered(answer(nonce), "10.1.2.3"), creds, none));
}

TEST_F(digest_challenge, a_full_set_trims_its_smallest_nonce_first)
{
    // Fills the set exactly to its limit. Zero padding to 32 digits makes the text order of the
    // keys equal to their number order, so number 0 is the smallest.
    for (int i = 0; i < digest_nonce_limit; i++)
        digest_nonces_add(creds.nonces, str::format("%032d", i), walltime_now(), str());
    sip_packet out;
    std::string nonce = challenge(digest_request("REGISTER", "sip:example.com"), out);
    // One nonce more would pass the limit, so number 0 goes and number 1 stays. The size is back
    // at the limit and the newly given nonce is not the one removed.
    EXPECT_EQ((int)creds.nonces.size(), digest_nonce_limit);
    EXPECT_EQ(creds.nonces.count(str::format("%032d", 0)), 0u);
    EXPECT_EQ(creds.nonces.count(str::format("%032d", 1)), 1u);
    EXPECT_EQ(creds.nonces.count(str_of(nonce)), 1u);
}

TEST_F(digest_challenge, trunk_realm_is_the_request_uri_host_in_lower_case)
{
    sip_packet request = digest_request("INVITE", "sip:100@PBX.Example.COM");
    sip_packet out;
    EXPECT_TRUE(check_host_credentials(request, creds, out));
    // The call writes the realm into creds, so the caller's object is changed. Lower case gives
    // one realm for every spelling of the host.
    EXPECT_EQ(text_of(creds.realm), "pbx.example.com");
    // A request already marked as authenticated passes without any Authorization header, so it is
    // not asked a second time.
    request.authenticated = true;
    sip_packet none;
    EXPECT_FALSE(check_host_credentials(request, creds, none));
}

} // namespace

TEST_F(digest_challenge, a_wrong_answer_spends_its_nonce)
{
    sip_packet out;
    std::string nonce = challenge(digest_request("REGISTER", "sip:example.com"), out);
    sip_packet refused;
    EXPECT_TRUE(challenge_request(answered(answer(nonce, "guess")), creds, refused));
    // Each nonce allows one guess. Without this removal a client could try any number of passwords
    // on a single challenge.
    EXPECT_EQ(creds.nonces.count(str_of(nonce)), 0u);
    // Even the right password on that nonce now gets a fresh challenge.
    sip_packet again;
    std::string fresh = challenge(answered(answer(nonce)), again);
    EXPECT_EQ(again.code, 401);
    EXPECT_FALSE(fresh.empty());
    EXPECT_NE(fresh, nonce);
    // The right password on a spent nonce counts as no answer, so there is no word about the
    // password.
    EXPECT_TRUE(again.get_header(str("Warning"), str::null).empty());
}

TEST_F(digest_challenge, a_nonce_answers_only_from_the_address_it_was_given_to)
{
    sip_packet out;
    std::string nonce = challenge(digest_request("REGISTER", "sip:example.com", "192.0.2.10"), out);
    sip_packet elsewhere;
    // The answer is right but comes from another address. That sender gets a challenge of its own
    // instead of a password warning.
    std::string fresh = challenge(answered(answer(nonce), "192.0.2.11"), elsewhere);
    EXPECT_EQ(elsewhere.code, 401);
    EXPECT_NE(fresh, nonce);
    // The nonce must survive this, or anyone who saw it could spoil the login of its owner by
    // sending it first.
    EXPECT_EQ(creds.nonces.count(str_of(nonce)), 1u) << "the owner's answer may still come";
    sip_packet none;
    EXPECT_FALSE(challenge_request(answered(answer(nonce), "192.0.2.10"), creds, none));
}

// Which refused requests count as a failed access of their source: only an
// answer to a nonce we gave to that very address; a success clears the count.
TEST_F(digest_challenge, only_refused_answers_to_our_nonce_count_against_their_source)
{
    const std::string peer = "192.0.2.10";
    // One request to be refused or passed, its source, and the failure count it must leave behind.
    // An empty authorization sends none at all.
    struct count_case {
        const char* what;
        std::string authorization;   // "@" stands for a nonce given to peer
        const char* from;
        int failures;
    } cases[] = {
        {"no credentials", "", "192.0.2.10", 0},
        {"made-up nonce", answer("0123456789abcdef0123456789abcdef", "guess"), "192.0.2.10", 0},
        {"wrong password on our nonce", "@guess", "192.0.2.10", 1},
        {"our nonce from another address", "@guess", "192.0.2.11", 0},
        {"our nonce spent by a wrong answer, again", "@spent", "192.0.2.10", 1},
        {"right password", "@s3cret", "192.0.2.10", 0},
    };
    // The count starts from zero for each case, while creds goes on collecting nonces.
    for (const count_case& c : cases) {
        access_list_reset();
        sip_packet out;
        std::string nonce = challenge(digest_request("REGISTER", "sip:example.com", peer), out);
        std::string authorization = c.authorization;
        // The first wrong answer spends the nonce and its own failure is reset away, so the 1
        // expected afterwards comes from the second answer alone. It still counts although the
        // nonce has left creds.nonces, because the address a nonce was given to is remembered
        // separately.
        if (authorization == "@spent") {
            sip_packet first;
            challenge_request(answered(answer(nonce, "guess"), c.from), creds, first);
            access_list_reset();
            authorization = answer(nonce, "guess2");
        } else if (!authorization.empty() && authorization[0] == '@') {
            // What follows the "@" is the password: "@guess" becomes an answer to the fresh nonce
            // with the password guess.
            authorization = answer(nonce, authorization.substr(1));
        }
        sip_packet request = authorization.empty() ? digest_request("REGISTER", "sip:example.com", c.from)
                                                   : answered(authorization, c.from);
        sip_packet response;
        challenge_request(request, creds, response);
        EXPECT_EQ(authentication_failure_count(), c.failures) << c.what;
    }

    // Two failures, then a success: the record goes.
    access_list_reset();
    // A fresh nonce each round makes both failures a first answer to an unspent nonce.
    for (int i = 0; i < 2; i++) {
        sip_packet out;
        std::string nonce = challenge(digest_request("REGISTER", "sip:example.com", peer), out);
        sip_packet refused;
        challenge_request(answered(answer(nonce, "guess"), peer), creds, refused);
    }
    // Two failures of one address give 1 here and 2 in authentication_list_count(), so the first
    // number does not grow when the same source fails again.
    EXPECT_EQ(authentication_failure_count(), 1);
    EXPECT_EQ(authentication_list_count(), 2);
    sip_packet out;
    std::string nonce = challenge(digest_request("REGISTER", "sip:example.com", peer), out);
    sip_packet none;
    EXPECT_FALSE(challenge_request(answered(answer(nonce), peer), creds, none));
    // A single success removes the whole record of the source, not just one failure.
    EXPECT_EQ(authentication_failure_count(), 0);
}

// A request that answered our nonce but reached no owner (an unknown
// account) counts through count_refused_answer; one with a made-up nonce not.
TEST_F(digest_challenge, an_answer_for_an_unknown_account_counts_through_the_caller)
{
    sip_packet out;
    std::string nonce = challenge(digest_request("REGISTER", "sip:example.com"), out);
    // The nonce is well formed but was never given out, so it proves no earlier exchange with this
    // source.
    sip_packet made_up = answered(answer("00000000000000000000000000000000"));
    EXPECT_FALSE(answers_nonce_given_to_source(made_up));
    // Called although the check above was false: count_refused_answer() tests the nonce itself, so
    // callers need not ask first.
    count_refused_answer(made_up);
    EXPECT_EQ(authentication_failure_count(), 0);
    // The user is unknown and the password wrong, yet the nonce was given to this address; nonce
    // and source alone decide here.
    sip_packet unknown = answered(answer(nonce, "pw", "sip:example.com", "example.com", "Digest", "nobody"));
    EXPECT_TRUE(answers_nonce_given_to_source(unknown));
    count_refused_answer(unknown);
    EXPECT_EQ(authentication_failure_count(), 1);
    // The same nonce from another address does not count, so a forged or shared nonce cannot be
    // charged to that source.
    EXPECT_FALSE(answers_nonce_given_to_source(answered(answer(nonce), "192.0.2.99")));
}
