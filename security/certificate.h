// security/certificate.h -- X.509 certificate chains with their RSA keys, and
// the process-wide certificate store.
// Owns:    certificate::certmap (kind + " " + lower-case name, or "default",
//          -> certificate), the kind constants, trusted_names (certs directory).
// Lock:    certificate::m guards certmap, for the map access and the copy
//          only; parsing and verification run outside it. trusted_names is
//          written only at start-up.
// Runs on: start-up, the SIP threads, the web connection threads and the
//          worker threads.
//
// Only the kinds "client" and "server" verify a chain: each certificate must
// be signed (PKCS#1 v1.5 with sha1WithRSAEncryption or md5WithRSAEncryption,
// the whole block compared) by the next one, the last by a trusted authority
// stored under the same kind and the issuer's common name; every certificate
// of the chain must be within its validity period at walltime_now(), and
// every issuing certificate must be version 3, a CA by basicConstraints and,
// where it has a keyUsage, allowed to sign certificates; only the stored
// authority itself may be of version 1 or 2. Every other kind parses without
// any check.
#pragma once

#include <list>
#include <map>

#include "runtime/mutex.h"
#include "runtime/str.h"

class certificate {
public:
    std::list<str> chain;       // DER of each certificate, the subject's own first
    str issuer;                 // content octets of the first certificate's issuer Name
    str subject;                // content octets of its subject Name
    str name;                   // common name of the subject (der_name_cn)
    str modulus;                // RSA public key of the first certificate, big-endian,
    str exponent;               //   leading zero bytes removed
    str private_key;            // DER of the RSAPrivateKey given with the chain
    str key_modulus;            // INTEGER contents of the private key, as encoded
    str key_exponent;
    str private_exponent;
    str prime1;
    str prime2;
    // dNSName entries of the first certificate's subjectAltName, filled with
    // the name; host-name checks accept these besides the common name.
    std::list<str> dns_names;

    static std::map<str, certificate> certmap;
    static mutex m;

    static const str c_domain;
    static const str c_server;
    static const str c_client;
    static const str c_default;
    static const str c_rejected_server;
    static const str c_rejected_client;

    certificate() = default;
    // One DER certificate parsed (and verified for "client"/"server") as kind.
    certificate(const str& kind, const str& der);
    // A chain, verified as kind, with an optional private key (DER).
    certificate(const str& kind, const std::list<str>& der_chain, const str& key);
    certificate(const certificate& other) = default;
    certificate& operator=(const certificate& other) = default;
    ~certificate() = default;

    str get_name() const { return name; }
    // The host the certificate is for, as log lines name it: the common
    // name, else the first dNSName (a certificate may have no common name).
    str host_name() const { return name.empty() && !dns_names.empty() ? dns_names.front() : name; }

    // Fills issuer, subject, name, modulus, exponent and dns_names from the
    // chain when it passes as kind; leaves them as they were otherwise.
    void parse_chain(const str& kind);
    // Fills the five key fields from private_key when it is a version 0
    // RSAPrivateKey; logs "Cannot read private RSA key" and changes nothing otherwise.
    void read_private_key();
};

// Replaces the chain with the "CERTIFICATE" blocks of certificate_text, parses
// it as kind, and takes the first "RSA PRIVATE KEY" block of key_text, if any.
void load_pem(certificate& cert, const str& kind, const str& certificate_text, const str& key_text);

// The store. Names are compared in lower case.
// The name a refused server certificate is logged under: the host the client
// asked for, else the certificate's host_name.
str rejected_server_name(const str& der, const str& server_name);

certificate add_certificate(const str& kind, const str& name, const str& certificate_text, const str& key_text);
void remove_certificate(const str& kind, const str& name);
bool has_certificate(const str& kind, const str& name);
// A copy of the entry; for the kind "domain" the "default" entry when there is
// none; otherwise an empty certificate.
certificate get_certificate(const str& kind, const str& name);
// The chains (DER, subject first) of every entry of the kind.
std::list<std::list<str>> certificate_chains_of_kind(const str& kind);
// Changes with every addition or removal: users that keep something built
// from the store rebuild it when this differs from what they built it at.
int certificate_store_generation();

// Stores the default certificate under "default": certs/default.pem when that
// file holds a chain and the RSA private key of its first certificate, else
// the built-in chain and key. Called once at start-up, before the table load.
void install_default_certificate();
// Stores the certificate under "default".
void set_default_certificate(const certificate& cert);

// Common name -> DER of the issuer Name, from the ".cer" files of "certs".
extern std::map<str, str> trusted_names;
void load_certs_directory();
// Adds trusted_names entries for every certificate in der (one or more
// Certificates one after another).
void read_certificate_name(const str& der);

// True when a public key a peer sent is small enough to compute with: a
// modulus of at most 8192 bits and an exponent of at most 4 bytes, neither
// empty (both in their shortest form).
bool rsa_public_key_bounded(const str& modulus, const str& exponent);

// True when the signature block (the RSA result in its shortest form) is the
// PKCS#1 v1.5 type 1 encoding of the digest under the algorithm OID for a
// modulus of modulus_length bytes.
bool pkcs1_signature_matches(const str& block, const str& algorithm_oid, const str& digest, int modulus_length);
