// security/certificate.cpp -- parsing and verifying certificate chains, and
// reading RSA private keys.
// Owns:    the kind constants.
// Lock:    none here; verification asks the store, which takes certificate::m
//          for each lookup (never nested).
// Runs on: any thread.
#include "security/certificate.h"

#include "runtime/log.h"
#include "runtime/time.h"
#include "security/certificate_parts.h"
#include "security/der.h"
#include "security/md5.h"
#include "security/pem.h"
#include "security/rsa.h"
#include "security/sha1.h"

const str certificate::c_domain("domain");
const str certificate::c_server("server");
const str certificate::c_client("client");
const str certificate::c_default("default");
const str certificate::c_rejected_server("rs");
const str certificate::c_rejected_client("rc");

static const u8 oid_sha1_rsa[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x05};
static const u8 oid_md5_rsa[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x04};
static const u8 oid_sha1[] = {0x2B, 0x0E, 0x03, 0x02, 0x1A};
static const u8 oid_md5[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x02, 0x05};

// A peer chooses the keys of the certificates it sends; these bounds keep one
// RSA operation with them cheap whatever it sends (8192-bit moduli, 32-bit
// exponents).
static const int max_modulus_bytes = 1024;
static const int max_exponent_bytes = 4;

bool rsa_public_key_bounded(const str& modulus, const str& exponent)
{
    return !modulus.empty() && !exponent.empty() && modulus.length() <= max_modulus_bytes &&
           exponent.length() <= max_exponent_bytes;
}

str rejected_server_name(const str& der, const str& server_name)
{
    if (!server_name.empty())
        return server_name;
    return certificate(certificate::c_rejected_server, der).host_name();
}

certificate::certificate(const str& kind, const str& der)
{
    chain.push_back(der);
    parse_chain(kind);
}

certificate::certificate(const str& kind, const std::list<str>& der_chain, const str& key)
    : chain(der_chain)
{
    parse_chain(kind);
    if (!key.empty()) {
        private_key = key;
        read_private_key();
    }
}

template <typename... args_t>
static void log_tls(int level, const args_t&... args)
{
    log_at(13, level, args...);
}

bool pkcs1_signature_matches(const str& block, const str& algorithm_oid, const str& digest, int modulus_length)
{
    // DigestInfo ::= SEQUENCE { SEQUENCE { OID, NULL }, OCTET STRING digest }
    str algorithm = der_write_tlv(0x06, algorithm_oid).append(str((u8)0x05, (u8)0x00));
    str info = der_write_tlv(0x30, der_write_tlv(0x30, algorithm).append(der_write_tlv(0x04, digest)));
    int padding = modulus_length - 3 - info.length();
    if (padding < 8)
        return false;
    // 00 01 FF.. 00 DigestInfo (RFC 8017 9.2); the RSA result has no leading 00.
    str expected((u8)0x01, 1);
    expected.append(str((u8)0xFF, padding)).append(str((u8)0x00, 1)).append(info);
    return block == expected;
}

// The modulus as a number is larger than the signature.
static bool below_modulus(const str& signature, const str& modulus)
{
    if (signature.length() != modulus.length())
        return signature.length() < modulus.length();
    return signature < modulus;
}

static bool signature_verifies(const certificate_parts& parts, const str& modulus, const str& exponent)
{
    if (!rsa_public_key_bounded(modulus, exponent))
        return false;
    if (parts.signature.empty() || !below_modulus(parts.signature, modulus))
        return false;
    // The algorithm inside the signed part must be the one the signature claims.
    if (parts.algorithm != parts.inner_algorithm)
        return false;
    str algorithm = parts.algorithm;
    str oid = der_take(0x06, algorithm);
    str digest, digest_oid;
    if (oid.equals(oid_sha1_rsa, sizeof oid_sha1_rsa)) {
        digest = sha1_digest(parts.signed_part);
        digest_oid = str(oid_sha1, sizeof oid_sha1);
    } else if (oid.equals(oid_md5_rsa, sizeof oid_md5_rsa)) {
        digest = md5_digest(parts.signed_part);
        digest_oid = str(oid_md5, sizeof oid_md5);
    } else {
        return false;
    }
    str block = rsa_verify_raw(exponent, modulus, parts.signature);
    return pkcs1_signature_matches(block, digest_oid, digest, modulus.length());
}

static bool within_validity(const certificate_parts& parts)
{
    int64_t now = (int64_t)(walltime_now().ms / 1000);
    return parts.validity_read && parts.not_before <= now && now <= parts.not_after;
}

// Only a trust anchor from the store may be an old certificate without
// extensions: any other issuer could be an ordinary server certificate whose
// key is known (the built-in one ships in every copy). So every other issuer
// must be version 3, a CA by basicConstraints, and allowed to sign
// certificates where it carries a keyUsage.
static bool may_issue(const str& issuer_der, bool trust_anchor)
{
    certificate_parts issuer;
    certificate_read_parts(issuer_der, issuer);
    if (issuer.version < 3)
        return trust_anchor;
    return issuer.is_ca && (!issuer.has_key_usage || issuer.key_cert_sign);
}

void certificate::parse_chain(const str& kind)
{
    bool verify = kind == c_client || kind == c_server;
    str issuer_modulus, issuer_exponent, issuer_der, anchor_der;
    certificate_parts first;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        certificate_parts parts;
        certificate_read_parts(*it, parts);
        str own_name = der_name_cn(parts.subject);
        if (verify) {
            if (issuer_modulus.empty() || issuer_exponent.empty()) {
                str issuer_name = der_name_cn(parts.issuer);
                if (!has_certificate(kind, issuer_name)) {
                    log_tls(4, "Certificate for %s not available", issuer_name);
                    return;
                }
                certificate authority = get_certificate(kind, issuer_name);
                issuer_modulus = authority.modulus;
                issuer_exponent = authority.exponent;
                issuer_der = authority.chain.empty() ? str() : authority.chain.front();
                anchor_der = issuer_der;
            }
            if (!signature_verifies(parts, issuer_modulus, issuer_exponent)) {
                log_tls(4, "Certificate could not be verified");
                return;
            }
            if (!within_validity(parts)) {
                log_tls(4, "Certificate %s is outside its validity period", own_name);
                return;
            }
            if (!may_issue(issuer_der, !anchor_der.empty() && issuer_der == anchor_der)) {
                log_tls(4, "Certificate %s was not issued by a certificate authority", own_name);
                return;
            }
        }
        issuer_modulus = parts.modulus;
        issuer_exponent = parts.exponent;
        issuer_der = *it;
        first = parts;
    }
    issuer = first.issuer;
    subject = first.subject;
    name = der_name_cn(first.subject);
    modulus = first.modulus;
    exponent = first.exponent;
    dns_names = first.dns_names;
}

void certificate::read_private_key()
{
    str rest = private_key;
    str sequence = der_take(0x30, rest);
    str version = der_take(0x02, sequence);
    str values[5];
    bool readable = version.length() == 1 && version.at(0) == 0;
    for (int i = 0; i < 5 && readable; i++) {
        values[i] = der_take(0x02, sequence);
        readable = !values[i].empty();
    }
    if (!readable) {
        log_tls(5, "Cannot read private RSA key");
        return;
    }
    key_modulus = values[0];
    key_exponent = values[1];
    private_exponent = values[2];
    prime1 = values[3];
    prime2 = values[4];
}

void load_pem(certificate& cert, const str& kind, const str& certificate_text, const str& key_text)
{
    cert.chain = pem_blocks(certificate_text, "BEGIN CERTIFICATE", "END CERTIFICATE");
    cert.parse_chain(kind);
    if (key_text.empty())
        return;
    std::list<str> keys = pem_blocks(key_text, "BEGIN RSA PRIVATE KEY", "END RSA PRIVATE KEY");
    if (keys.empty())
        return;
    cert.private_key = keys.front();
    cert.read_private_key();
}
