// security/certificate_parts.h -- the fields of one X.509 certificate as the
// chain code reads them. Private to the certificate units.
// Owns:    nothing.  Lock: none.  Runs on: any thread.
#pragma once

#include <cstdint>
#include <list>

#include "runtime/str.h"

struct certificate_parts {
    str signed_part;            // the TBSCertificate element, header included
    str algorithm;              // outer AlgorithmIdentifier content
    str inner_algorithm;        // the TBSCertificate's AlgorithmIdentifier content
    str signature;              // BIT STRING content, leading zero bytes removed
    int version = 1;            // 1, 2 or 3 as X.509 counts them
    str issuer;                 // Name contents
    str subject;
    str modulus;                // leading zero bytes removed
    str exponent;
    bool validity_read = false; // both times were readable
    int64_t not_before = 0;     // seconds since 1970
    int64_t not_after = 0;
    bool is_ca = false;         // basicConstraints with cA TRUE
    bool has_key_usage = false; // a keyUsage extension is present
    bool key_cert_sign = false; //   and it allows signing certificates
    std::list<str> dns_names;   // subjectAltName dNSName entries
};

// Reads what it can of der; missing elements leave their fields empty.
void certificate_read_parts(const str& der, certificate_parts& out_parts);
// The bytes without their leading zero bytes.
str strip_leading_zeros(const str& bytes);
