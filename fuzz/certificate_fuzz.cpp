// libFuzzer target: DER and PEM parsing of certificates and keys.
// The input is read as DER (one certificate, a chain of one verified as
// "server" against the built-in authority, a private key, certs-directory
// data, a Name, a time) and as PEM text (certificate and key blocks). Nothing
// may crash, hang or read outside the input; a verified chain must have a name
// source and a key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "security/builtin_certificate.h"
#include "security/certificate.h"
#include "security/certificate_parts.h"
#include "security/der.h"
#include "security/pem.h"

static void check(bool ok)
{
    if (!ok)
        abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = false;
    if (!ready) {
        add_certificate(certificate::c_server, "PBX Built-in Authority", builtin_authority_text, str());
        ready = true;
    }
    str input(data, (int)size);

    str walk = input;
    for (int tag : {0x30, 0x02, 0x03, 0x04, 0x06, 0x31, 0xA0, 0xA3}) {
        int before = walk.length();
        der_take(tag, walk);
        check(walk.length() <= before);
    }
    der_name_cn(input);
    int64_t seconds;
    der_time(0x17, input, seconds);
    der_time(0x18, input, seconds);

    certificate_parts parts;
    certificate_read_parts(input, parts);
    certificate plain(certificate::c_default, input);
    certificate verified(certificate::c_server, {input}, input);
    check(verified.name.empty() || !verified.modulus.empty());

    certificate key;
    key.private_key = input;
    key.read_private_key();

    read_certificate_name(input);

    std::list<str> blocks = pem_blocks(input, "BEGIN CERTIFICATE", "END CERTIFICATE");
    check(blocks.size() <= size);
    certificate from_pem;
    load_pem(from_pem, certificate::c_server, input, input);
    return 0;
}
