// security/certs_directory.cpp -- the issuer names of the ".cer" files in the
// "certs" directory.
// Owns:    trusted_names (common name -> DER of the issuer Name).
// Lock:    none: written only at start-up, before the threads start.
// Runs on: the main thread at start-up.
#include "runtime/encoding.h"
#include "runtime/files.h"
#include "security/certificate.h"
#include "security/der.h"

std::map<str, str> trusted_names;

static const u8 oid_common_name[] = {0x55, 0x04, 0x03};

// The PrintableString value of a CN attribute of the Name content; empty when
// there is none or its value has another string type.
static str printable_common_name(str name)
{
    str result;
    int tag;
    str set;
    while (!name.empty() && der_read_tlv(name, tag, set)) {
        if (tag != 0x31)
            continue;
        str attribute;
        while (!set.empty() && der_read_tlv(set, tag, attribute)) {
            if (tag != 0x30)
                continue;
            str oid, value;
            int oid_tag, value_tag;
            if (!der_read_tlv(attribute, oid_tag, oid) || oid_tag != 0x06 ||
                !oid.equals(oid_common_name, sizeof oid_common_name))
                continue;
            if (der_read_tlv(attribute, value_tag, value))
                result = value_tag == 19 ? value : str();
        }
    }
    return result;
}

// The TBSCertificate's element at position 3: the issuer Name when the version
// element is present.
static void read_signed_part(str tbs)
{
    int tag;
    str element;
    for (int position = 0; !tbs.empty() && der_read_tlv(tbs, tag, element); position++) {
        if (position != 3)
            continue;
        if (tag == 0x30) {
            str cn = printable_common_name(element);
            if (!cn.empty())
                trusted_names[cn] = der_write_tlv(0x30, element);
        }
        return;
    }
}

void read_certificate_name(const str& der)
{
    str data = der;
    int tag;
    str content;
    while (!data.empty() && der_read_tlv(data, tag, content)) {
        if (tag != 0x30)
            continue;
        str inner;
        int inner_tag;
        while (!content.empty() && der_read_tlv(content, inner_tag, inner)) {
            if (inner_tag == 0x30)
                read_signed_part(inner);
        }
    }
}

// The base64 text between "BEGIN CERTIFICATE" and "END CERTIFICATE" markers
// of the whole file, all blocks joined.
static str certificate_text_of(const str& file)
{
    str text;
    bool collecting = false;
    int from = 0;
    const char* p = file.data();
    while (from < file.length()) {
        int to = from;
        while (to < file.length() && p[to] != '\n')
            to++;
        str line = file.substr(from, to - from).trim_right('\r');
        from = to + 1;
        if (line.left(4) == "----") {
            str marker = line.trim('-');
            str first = marker.field(0, ' ').to_upper();
            str second = marker.field(1, ' ').to_upper();
            if (second == "CERTIFICATE")
                collecting = first == "BEGIN";
        } else if (collecting) {
            text.append(line);
        }
    }
    return text;
}

void load_certs_directory()
{
    str dir("certs");
    str listing = list_directory(dir, false);
    str rest = listing;
    while (!rest.empty()) {
        int end = rest.find(str::crlf);
        str name = end < 0 ? rest : rest.left(end);
        rest = end < 0 ? str() : rest.substr(end + 2);
        if (name.length() < 4 || !name.right(4).equals_nocase(".cer"))
            continue;
        str file = read_file(str::format("%s/%s", dir, name), true);
        read_certificate_name(base64_decode(certificate_text_of(file)));
    }
}
