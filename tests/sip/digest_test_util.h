// tests/sip/digest_test_util.h -- an independent Digest computation (OpenSSL's
// MD5) and the requests of the Digest tests.
#pragma once

#include <openssl/evp.h>

#include <string>

#include "net/ip_adr.h"
#include "sip/sip_packet.h"
#include "tests/common/text.h"

inline std::string oracle_md5_hex(const std::string& data)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(data.data(), data.size(), md, &n, EVP_md5(), nullptr);
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned i = 0; i < n; i++) {
        hex += digits[md[i] >> 4];
        hex += digits[md[i] & 15];
    }
    return hex;
}

// RFC 2617 3.2.2.1, written out again here rather than taken from the product.
inline std::string oracle_digest(const std::string& user, const std::string& realm, const std::string& password,
                                 const std::string& method, const std::string& uri, const std::string& nonce,
                                 const std::string& qop = "", const std::string& nc = "",
                                 const std::string& cnonce = "")
{
    std::string ha1 = oracle_md5_hex(user + ":" + realm + ":" + password);
    std::string ha2 = oracle_md5_hex(method + ":" + uri);
    if (qop.empty())
        return oracle_md5_hex(ha1 + ":" + nonce + ":" + ha2);
    return oracle_md5_hex(ha1 + ":" + nonce + ":" + nc + ":" + cnonce + ":" + qop + ":" + ha2);
}

// A request as it arrives from peer_text (an IPv4 address) on port 5060.
inline sip_packet digest_request(const std::string& method, const std::string& uri,
                                 const std::string& peer_text = "192.0.2.10")
{
    std::string text = method + " " + uri + " SIP/2.0\r\n"
                       "Via: SIP/2.0/UDP " + peer_text + ":5060;branch=z9hG4bK-d1\r\n"
                       "From: <sip:alice@example.com>;tag=f1\r\n"
                       "To: <sip:alice@example.com>\r\n"
                       "Call-ID: digest-1@" + peer_text + "\r\n"
                       "CSeq: 1 " + method + "\r\n"
                       "Content-Length: 0\r\n\r\n";
    sip_packet p(str_of(text));
    p.peer = ip_adr(string_to_ip(str_of(peer_text)), 5060);
    return p;
}

// Exactly length lower-case hexadecimal digits (std::regex trips -Werror at -O2).
inline bool is_lower_hex(const std::string& s, size_t length)
{
    if (s.size() != length)
        return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// The value of a quoted or bare parameter of a Digest header value; "" when absent.
inline std::string digest_param_of(const std::string& value, const std::string& name)
{
    size_t at = value.find(name + "=");
    while (at != std::string::npos && at > 0 && value[at - 1] != ',' && value[at - 1] != ' ')
        at = value.find(name + "=", at + 1);
    if (at == std::string::npos)
        return "";
    size_t from = at + name.size() + 1;
    if (value[from] == '"')
        return value.substr(from + 1, value.find('"', from + 1) - from - 1);
    size_t end = value.find(',', from);
    return value.substr(from, end == std::string::npos ? std::string::npos : end - from);
}
