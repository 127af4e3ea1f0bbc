// security/certificate_parts.cpp -- reading the fields of one X.509
// certificate by position and tag (RFC 5280 4.1).
// Owns:    nothing.  Lock: none.  Runs on: any thread.
#include "security/certificate_parts.h"

#include "security/der.h"

static const u8 oid_basic_constraints[] = {0x55, 0x1D, 0x13};
static const u8 oid_subject_alt_name[] = {0x55, 0x1D, 0x11};
static const u8 oid_key_usage[] = {0x55, 0x1D, 0x0F};

str strip_leading_zeros(const str& bytes)
{
    int skip = 0;
    while (skip < bytes.length() && bytes.at(skip) == 0)
        skip++;
    return skip ? bytes.substr(skip) : bytes;
}

static void read_validity(str validity, certificate_parts& parts)
{
    int tag_before = validity.at(0);
    str before = der_take(tag_before, validity);
    int tag_after = validity.at(0);
    str after = der_take(tag_after, validity);
    parts.validity_read = der_time(tag_before, before, parts.not_before) && der_time(tag_after, after, parts.not_after);
}

static void read_public_key(str info, certificate_parts& parts)
{
    der_take(0x30, info);                   // algorithm
    str bits = der_take(0x03, info);
    str key = der_take(0x30, bits);         // der_take skips the unused-bits byte
    parts.modulus = strip_leading_zeros(der_take(0x02, key));
    parts.exponent = strip_leading_zeros(der_take(0x02, key));
}

static void read_basic_constraints(str value, certificate_parts& parts)
{
    str constraints = der_take(0x30, value);
    if (constraints.at(0) != 0x01)
        return;                             // cA absent: DEFAULT FALSE
    str flag = der_take(0x01, constraints);
    parts.is_ca = flag.length() == 1 && flag.at(0) != 0;
}

// KeyUsage ::= BIT STRING; keyCertSign is bit 5, counted from the most
// significant bit of the first byte after the unused-bits count.
static void read_key_usage(str value, certificate_parts& parts)
{
    str bits = der_take(0x03, value);
    parts.has_key_usage = true;
    parts.key_cert_sign = bits.length() >= 2 && (bits.at(1) & 0x04) != 0;
}

static void read_alt_names(str value, certificate_parts& parts)
{
    str names = der_take(0x30, value);
    int header, length;
    while (der_element(names, header, length)) {
        if (names.at(0) == 0x82)            // dNSName, [2] IMPLICIT IA5String
            parts.dns_names.push_back(names.substr(header, length));
        names = names.substr(header + length);
    }
}

static void read_extensions(str extensions, certificate_parts& parts)
{
    str list = der_take(0x30, extensions);
    int header, length;
    while (list.at(0) == 0x30 && der_element(list, header, length)) {
        str extension = list.substr(header, length);
        list = list.substr(header + length);
        str oid = der_take(0x06, extension);
        if (extension.at(0) == 0x01)
            der_take(0x01, extension);      // critical
        str value = der_take(0x04, extension);
        if (oid.equals(oid_basic_constraints, sizeof oid_basic_constraints))
            read_basic_constraints(value, parts);
        else if (oid.equals(oid_subject_alt_name, sizeof oid_subject_alt_name))
            read_alt_names(value, parts);
        else if (oid.equals(oid_key_usage, sizeof oid_key_usage))
            read_key_usage(value, parts);
    }
}

void certificate_read_parts(const str& der, certificate_parts& out_parts)
{
    str whole = der;
    str content = der_take(0x30, whole);
    str rest = content;
    out_parts.signed_part = der_take_element(0x30, rest);
    str tbs = der_take(0x30, content);
    out_parts.algorithm = der_take(0x30, content);
    out_parts.signature = strip_leading_zeros(der_take(0x03, content));

    str version = der_take(0xA0, tbs);
    str number = der_take(0x02, version);
    out_parts.version = number.length() == 1 ? number.at(0) + 1 : 1;
    der_take(0x02, tbs);                    // serial number
    out_parts.inner_algorithm = der_take(0x30, tbs);
    out_parts.issuer = der_take(0x30, tbs);
    read_validity(der_take(0x30, tbs), out_parts);
    out_parts.subject = der_take(0x30, tbs);
    read_public_key(der_take(0x30, tbs), out_parts);
    der_take(0x81, tbs);                    // issuerUniqueID
    der_take(0x82, tbs);                    // subjectUniqueID
    read_extensions(der_take(0xA3, tbs), out_parts);
}
