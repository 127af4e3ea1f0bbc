// The global protocol words: every constant of the table against its text.
// The expected texts are written out here again, by family: plain words are
// their name without c_, header names capitalise each part, the rest is listed.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>

#include "runtime/protocol_words.h"

namespace {

// Checks the global protocol words against a second, handwritten set of texts. The table file is
// expanded into names and addresses, expected_texts builds a map from name to text out of the word
// families, and the main test compares the two in both directions. A word added to the table
// therefore also needs an entry in a family here, or the test fails. Separate tests cover
// spellings that are easily "corrected", the range of the public address, and the sharing of text
// between copies.
struct constant {
    const char* name;
    // Points at the global itself. Taking an address needs no constructed object, so the array
    // does not depend on the order in which globals are initialised.
    const str* value;
};

// Each table line becomes a pair, for instance {"c_udp", &c_udp}. The macros drop the text, bytes
// and length arguments, so the expected values cannot leak in from the table under test.
const constant all_constants[] = {
#define PBX_WORD(name, text) {#name, &name},
#define PBX_BYTES(name, bytes, length) {#name, &name},
#include "runtime/protocol_words.def"
#undef PBX_WORD
#undef PBX_BYTES
};

// Each holds exactly its name without c_.
const char* const plain_words[] = {
    "c_udp", "c_tcp", "c_tls", "c_localhost", "c_trunk", "c_dialplan", "c_button", "c_black",
    "c_white", "c_domain", "c_search", "c_maxlen", "c_user", "c_console", "c_login_name",
    "c_phone", "c_lang", "c_date", "c_delalias", "c_id", "c_queue", "c_orbit", "c_filename",
    "c_host", "c_scheme", "c_ext", "c_name", "c_all", "c_ask", "c_reject", "c_display", "c_cmc1",
    "c_alias_hint", "c_check_hint", "c_wav_hint", "c_image_hint", "c_update_hint", "c_anonymous",
    "c_skip", "c_max_accounts", "c_max_extensions", "c_max_calls", "c_max_regs", "c_tcp_socket",
    "c_registered", "c_coline", "c_view_type", "c_personal", "c_calls", "c_recordings", "c_images",
    "c_wavein", "c_rtp", "c_idle", "c_ringback", "c_alerting", "c_connected", "c_terminated",
    "c_onhold", "c_holding", "c_seized", "c_barge", "c_teach", "c_listen", "c_sip", "c_sips",
    "c_http", "c_https", "c_soap", "c_soaps", "c_ip", "c_sendrecv", "c_recvonly", "c_sendonly",
    "c_inactive", "c_multicast", "c_base64", "c_8bit", "c_msg", "c_on", "c_off", "c_party",
    "c_screen", "c_privacy", "c_rpi", "c_rfc3325", "c_nohide", "c_transport", "c_orva",
    "c_received", "c_maddr", "c_rport", "c_branch", "c_file", "c_response", "c_nonce",
    "c_username", "c_realm", "c_uri", "c_qop", "c_opaque", "c_nextnonce", "c_lr", "c_path",
    "c_multipart", "c_100rel", "c_eventlist", "c_rtpmap", "c_ptime", "c_rtcp", "c_dest", "c_auth",
    "c_f", "c_t", "c_i", "c_c", "c_l", "c_m", "c_v", "c_tftp", "c_specify", "c_dnd", "c_login",
    "c_cell", "c_record", "c_page", "c_redirect", "c_outbound",
};

// Each holds its name without c_, the parts capitalised and joined by "-".
const char* const header_words[] = {
    "c_user_agent", "c_alert_info", "c_call_info", "c_answer_mode", "c_subscription_state",
    "c_reason", "c_digest", "c_authorization", "c_proxy_authenticate", "c_proxy_authorization",
    "c_authentication_info", "c_refer_to", "c_proxy_require", "c_warning", "c_event",
    "c_supported", "c_require", "c_allow_events", "c_retry_after", "c_diversion", "c_allow",
    "c_accept", "c_replaces", "c_from", "c_to", "c_call_id", "c_content_type", "c_content_length",
    "c_contact", "c_expires", "c_route", "c_record_route", "c_via", "c_max_forwards",
};

// Each holds its name without c_type_ / c_vmail_.
const char* const type_words[] = {
    "c_type_mailbox", "c_type_attendant", "c_type_caller", "c_type_extcall", "c_type_hunt",
    "c_type_acd", "c_type_hoot", "c_type_orbit", "c_type_conference", "c_type_starcode",
    "c_type_srvflag", "c_type_ivrnode",
};
// Kept apart from type_words because the prefix to cut is one character longer: 8 for c_vmail_
// against 7 for c_type_.
const char* const vmail_words[] = {
    "c_vmail_attach", "c_vmail_plain", "c_vmail_none", "c_vmail_read", "c_vmail_delete",
    "c_vmail_keep",
};

// A name with its full text, for words that no rule derives. The text ends at its first zero byte,
// so words holding zero bytes are added in expected_texts instead.
struct listed_word {
    const char* name;
    const char* text;
};

// A word belongs here when its family rule would give the wrong text. The header rule turns c_cseq
// into "Cseq", but the word is "CSeq"; c_type_mwi starts like a type word but holds a full media
// type; lang_en has no c_ to cut. Different names may share a text, as c_telc and c_plus do, but a
// name listed twice would silently keep its last text.
const listed_word listed_words[] = {
    {"c_remote_party_id", "Remote-Party-ID"},
    {"c_hprivacy", "Privacy"},
    {"c_preferred_identity", "P-Preferred-Identity"},
    {"c_asserted_identity", "P-Asserted-Identity"},
    {"c_charging_vector", "P-Charging-Vector"},
    {"c_sip_etag", "SIP-ETag"},
    {"c_www_authenticate", "WWW-Authenticate"},
    {"c_rack", "RAck"},
    {"c_rseq", "RSeq"},
    {"c_related_call", "Related-Call-ID"},
    {"c_cseq", "CSeq"},
    {"c_check_sync", "check-sync"},
    {"c_reg_id", "reg-id"},
    {"c_rtcp_xr", "rtcp-xr"},
    {"c_telephone_event", "telephone-event"},
    {"c_x_pbx_config", "x-pbx-config"},
    {"c_register", "REGISTER"},
    {"c_post", "POST"},
    {"c_get", "GET"},
    {"c_put", "PUT"},
    {"c_ok", "Ok"},
    {"c_request_terminated", "Request Terminated"},
    {"c_busy", "Busy Here"},
    {"c_permission_denied", "Permission Denied"},
    {"c_authentication_required", "Authentication Required"},
    {"c_not_found", "Not Found"},
    {"c_not_available", "Not Available"},
    {"c_too_many_registrations", "Too Many Registrations"},
    {"c_bad_event", "Bad Event"},
    {"c_not_possible", "Registration Not Possible"},
    {"c_line_unavailable", "Line Unavailable"},
    {"c_service_unavailable", "Service Unavailable"},
    {"c_forbidden", "Forbidden"},
    {"c_temporarily_unavailable", "Temporarily Unavailable"},
    {"c_request_timeout", "Request Timeout"},
    {"c_session_progress", "Session Progress"},
    {"c_180_ringing", "Ringing"},
    {"c_accepted", "Accepted"},
    {"c_not_supported", "Not Implemented"},
    {"c_does_not_exist", "Call/Transaction Does Not Exist"},
    {"c_trying", "Trying"},
    {"c_loop_detected", "Loop Detected"},
    {"c_unsupported_media", "Unsupported Media Type"},
    {"c_already_exists", "Already Exists"},
    {"c_black_listed", "Black listed Number"},
    {"c_application_xml", "text/xml"},
    {"c_event_mwi", "message-summary"},
    {"c_event_dialog", "dialog"},
    {"c_event_x_tapi", "x-tapi"},
    {"c_event_presence", "presence"},
    {"c_event_presence_winfo", "presence.winfo"},
    {"c_event_as_feature_event", "as-feature-event"},
    {"c_type_dialog", "application/dialog-info+xml"},
    {"c_type_mwi", "application/simple-message-summary"},
    {"c_type_x_tapi", "application/x-tapi"},
    {"c_type_x_www_form_urlencoded", "application/x-www-form-urlencoded"},
    {"c_text_plain", "text/plain"},
    {"c_image_bmp", "image/bmp"},
    {"c_image_png", "image/png"},
    {"c_text_plain_utf8", "text/plain;charset=\"us-ascii\""},
    {"c_text_html_utf8", "text/html;charset=\"utf-8\""},
    {"c_multipart_mixed", "multipart/mixed"},
    {"c_application_sdp", "application/sdp"},
    {"c_application_buttons", "application/x-buttons"},
    {"c_message_sipfrag", "message/sipfrag"},
    {"c_application_dtmf_relay", "application/dtmf-relay"},
    {"c_reason_redirect", "redirected"},
    {"c_reason_normal", "normal"},
    {"c_aprefix", "a="},
    {"c_subscription_state_active", "active;expires="},
    {"c_subscription_state_terminated", "terminated;reason=noresource"},
    {"c_party_called", "called"},
    {"c_party_calling", "calling"},
    {"c_screen_yes", "yes"},
    {"c_privacy_full", "full"},
    {"c_sipc", "sip:"},
    {"c_telc", "+"},
    {"c_transporte", ";transport="},
    {"c_trunk_loopback", "lo"},
    {"c_com_nortelnetworks_firewall", "com.nortelnetworks.firewall"},
    {"c_lexpires", "expires"},
    {"c_supported_list", "100rel, replaces, norefersub"},
    {"c_allow_events_list", "refer"},
    {"c_allow_list", "INVITE, ACK, CANCEL, BYE, REFER, PRACK, INFO, UPDATE"},
    {"c_crypto_suite_aes0", "AES_CM_128_HMAC_SHA1_0"},
    {"c_crypto_suite_aes32", "AES_CM_128_HMAC_SHA1_32"},
    {"c_crypto_suite_aes80", "AES_CM_128_HMAC_SHA1_80"},
    {"c_socket_tunnel", "t:"},
    {"c_tftps", "tftp/"},
    {"c_message_wav", "message.wav"},
    {"c_playback_wav", "playback.wav"},
    {"c_certificate_cert", "certificate.cert"},
    {"c_file_ringback", "$t/ringback.wav"},
    {"c_file_redirecting", "$a/pb_hold_redirect.wav"},
    {"c_file_noise", "$m/noise.wav"},
    {"c_file_moh", "moh.wav"},
    {"c_file_dingdong", "$m/dingdong.wav"},
    {"c_file_dongding", "$m/dongding.wav"},
    {"c_wav", ".wav"},
    {"c_bmp", ".bmp"},
    {"c_xcgi", "x.cgi"},
    {"c_performance_image", "performance"},
    {"mb_beep", "$m/mb_beep.wav"},
    {"bi_charge1", "$m/bi_charge1.wav"},
    {"bi_charge3", "$m/bi_charge3.wav"},
    {"bi_from", "$a/bi_from.wav"},
    {"c_press_star", "$a/bi_press_star.wav"},
    {"bi_minus", "$a/bi_minus.wav"},
    {"ex_your_credit", "$a/ex_your_credit.wav"},
    {"bi_space", "space10"},
    {"bi_space2", "space20"},
    {"bi_space5", "space50"},
    {"bi_spaceh", "space5"},
    {"c_click_to_dial", "remote_call.htm"},
    {"c_pac_click_to_dial", "pac_remote_call.htm"},
    {"lang_en", "en"},
    {"lang_de", "de"},
    {"c_account_action", "acc_action"},
    {"c_star", "*"},
    {"c_pound", "#"},
    {"c_plus", "+"},
    {"c_minus", "-"},
    {"c_fslash", "/"},
    {"c_http_css", "http://"},
    {"c_https_css", "https://"},
    {"c_source", "src"},
    {"c_selected", " selected=\"selected\""},
    {"c_provisioning1", "provisioning"},
    {"c_provisioning2", "prov"},
    {"c_dir_in", "in"},
    {"c_dir_out", "out"},
    {"c_purpose_wakeup", "wakeup"},
    {"c_purpose_callback", "callback"},
    {"lang_empty_str", "{}"},
    {"c_input", "i"},
    {"c_output", "o"},
    {"hangup_reason_cancel", "cancel"},
    {"hangup_reason_bye", "bye"},
    {"hangup_reason_reject", "reject"},
    {"hangup_reason_busydetected", "busy"},
    {"hangup_reason_oneway", "oneway"},
    {"hangup_reason_nomedia", "nomedia"},
    {"hangup_reason_callduration", "duration"},
    {"hangup_reason_timeout", "timeout"},
    {"service_access_result_success", "RG"},
    {"service_access_result_noringing", "NR"},
    {"login_action_logout", "logout"},
    {"login_action_login", "login"},
    {"login_action_dnd", "dnd"},
    {"c_anonymous_invalid", "\"Anonymous\" <sip:anonymous@anonymous.invalid>"},
    {"default_domain_password", "marigold"},
};

// Turns a name into header spelling by remembering whether the next character opens a part:
// "user_agent" gives "User-Agent" and "call_id" gives "Call-Id". Only first letters are raised, so
// a header with capitals elsewhere has to go into listed_words.
std::string capitalised(const std::string& name)
{
    std::string out;
    bool start = true;
    for (char c : name) {
        // The underscore itself becomes the hyphen and marks the next character as the start of a
        // part.
        if (c == '_') {
            out += '-';
            start = true;
        } else {
            // toupper is undefined for negative values other than EOF, which a plain char above
            // 127 can be, hence the cast to unsigned char. A digit comes back unchanged and still
            // ends the start of a part.
            out += start ? (char)toupper((unsigned char)c) : c;
            start = false;
        }
    }
    return out;
}

// Applies one rule per family and collects the results under the constant's name. Assignment
// overwrites, so a name present in two families takes the text of the one handled later, with
// listed_words after the derived families.
std::map<std::string, std::string> expected_texts()
{
    std::map<std::string, std::string> expected;
    // Cuts the two characters of c_, so "c_8bit" gives "8bit". The underscores that remain are
    // kept: "c_login_name" gives "login_name".
    for (const char* name : plain_words)
        expected[name] = std::string(name).substr(2);
    // The prefix goes first, otherwise the result would begin with "C-". For example
    // "c_max_forwards" becomes "max_forwards" and then "Max-Forwards".
    for (const char* name : header_words)
        expected[name] = capitalised(std::string(name).substr(2));
    // "c_type_acd" loses 7 characters and leaves "acd".
    for (const char* name : type_words)
        expected[name] = std::string(name).substr(7);
    for (const char* name : vmail_words)
        expected[name] = std::string(name).substr(8);
    // Covers c_press0 to c_press9; digit 7 gives "$a/bi_press_7.wav". The star key has an
    // underscore in its name and stands in listed_words.
    for (int digit = 0; digit < 10; digit++)
        expected["c_press" + std::to_string(digit)] = "$a/bi_press_" + std::to_string(digit) + ".wav";
    for (auto& w : listed_words)
        expected[w.name] = w.text;
    // Built from a count, since a string made from a plain literal would end at the first zero
    // byte and be empty.
    expected["c_0_0_0_0"] = std::string(4, '\0');
    // The explicit length 4 keeps the bytes 127, 0, 0, 1; without it the string would stop after
    // the first.
    expected["c_127_0_0_1"] = std::string("\x7f\0\0\x01", 4);
    expected["c_0000000000000000"] = std::string(16, '\0');
    // 15 zero bytes and a final 1 make up the 16 bytes.
    expected["c_0000000000000001"] = std::string(15, '\0') + '\x01';
    return expected;
}

// Walks the table once and looks each name up in the map, then walks the map and looks for names
// the table lacks. The checks in the loops are not fatal, so one run reports all differences.
TEST(protocol_words, every_constant_holds_its_text)
{
    std::map<std::string, std::string> expected = expected_texts();
    std::set<std::string> seen;
    for (auto& c : all_constants) {
        // insert reports false for a name already in the set, which exposes a double entry in the
        // table. It comes before the skip below, so the public address is covered too.
        EXPECT_TRUE(seen.insert(c.name).second) << "twice: " << c.name;
        // Takes data and length, not a C string, so that words with zero bytes are compared in
        // full.
        std::string text(c.value->data(), (size_t)c.value->length());
        // Its value has no fixed expected text; public_address_is_globally_routable checks its
        // range instead.
        if (std::string(c.name) == "c_public_ip_adr")
            continue;
        auto it = expected.find(c.name);
        // Leaving this round is needed because the iterator is at the end and must not be
        // dereferenced below.
        if (it == expected.end()) {
            ADD_FAILURE() << "no expected text for " << c.name;
            continue;
        }
        EXPECT_EQ(text, it->second) << c.name;
    }
    // The reverse direction: a word dropped from the table would go unnoticed in the loop above.
    for (auto& e : expected)
        EXPECT_TRUE(seen.count(e.first)) << "missing constant " << e.first;
    // The one extra entry is c_public_ip_adr, which the table has and the map does not. Another
    // constant skipped above would have to be counted here as well.
    EXPECT_EQ(sizeof(all_constants) / sizeof(all_constants[0]), expected.size() + 1);
}

// Repeats by hand the words whose spelling looks like a slip: "Call-Id" beside "Related-Call-ID",
// "Ok" and not "OK". Unlike the main test, it compares through the operator of str itself.
TEST(protocol_words, case_traps)
{
    struct {
        const str* value;
        const char* text;
    } cases[] = {
        {&c_call_id, "Call-Id"}, {&c_ok, "Ok"}, {&c_cseq, "CSeq"}, {&c_rack, "RAck"},
        {&c_sip_etag, "SIP-ETag"}, {&c_www_authenticate, "WWW-Authenticate"},
        {&c_related_call, "Related-Call-ID"}, {&c_remote_party_id, "Remote-Party-ID"},
        {&c_black_listed, "Black listed Number"}, {&c_application_xml, "text/xml"},
        {&c_text_plain_utf8, "text/plain;charset=\"us-ascii\""}, {&c_selected, " selected=\"selected\""},
        {&c_not_supported, "Not Implemented"}, {&c_busy, "Busy Here"},
    };
    for (auto& c : cases)
        EXPECT_TRUE(*c.value == c.text) << c.text;
    // Proves that the comparison above respects case. If it ignored case, the whole table would
    // pass with wrong capitals.
    EXPECT_FALSE(c_call_id == "Call-ID");
    EXPECT_TRUE(c_call_id.equals_nocase("call-id"));
    EXPECT_FALSE(c_ok == "OK");
}

TEST(protocol_words, public_address_is_globally_routable)
{
    // Fatal on purpose, since the bytes read next exist only if the length is right.
    ASSERT_EQ(c_public_ip_adr.length(), 4);
    // Two bytes are enough, because each range excluded below is decided by the first byte or the
    // first two.
    int a = c_public_ip_adr.at(0), b = c_public_ip_adr.at(1);
    EXPECT_NE(a, 0);
    EXPECT_NE(a, 10);
    EXPECT_NE(a, 127);
    // From 224 upwards lie multicast and reserved addresses.
    EXPECT_LT(a, 224);
    EXPECT_FALSE(a == 172 && b >= 16 && b < 32);
    EXPECT_FALSE(a == 192 && b == 168);
    // Link-local addresses.
    EXPECT_FALSE(a == 169 && b == 254);
    EXPECT_FALSE(a == 100 && b >= 64 && b < 128);
}

// Copying a str takes over the pointer to the text block, so appending to a copy has to give it a
// block of its own first. Otherwise the append below would turn the global c_via into "Via:" for
// all its users.
TEST(protocol_words, copies_share_the_block)
{
    str copy = c_via;
    // Comparing the block pointers shows that the text was not duplicated; equal texts alone would
    // not.
    EXPECT_EQ(copy.block, c_via.block);
    copy.append(":");
    EXPECT_TRUE(c_via == "Via");
    EXPECT_TRUE(copy == "Via:");
}

} // namespace
