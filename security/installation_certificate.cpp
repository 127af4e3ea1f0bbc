// security/installation_certificate.cpp -- the default certificate of this
// installation: made once, at the first start without certs/default.pem, so
// that no two installations share a key and the built-in one serves nobody.
// Owns:    nothing beyond the file it writes.
// Lock:    none: start-up only, before any TLS session exists.
// Runs on: the main thread at start-up.
#include "security/installation_certificate.h"

#include <fcntl.h>
#include <openssl/bn.h>
#include <openssl/encoder.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "runtime/files.h"
#include "runtime/log.h"
#include "security/builtin_certificate.h"
#include "security/certificate.h"

// Generates an RSA key with a self-signed certificate and puts it to use as the default, either
// through a file or in memory. Both public functions get their PEM text from
// made_certificate_text, where make_certificate fills and signs the certificate and
// certificate_pem encodes it with the key. make_installation_certificate stores the text when no
// file exists; replace_builtin_default_certificate compares the current default with the built-in
// one, so it has to run after the default is installed. Empty text signals a failed step, and then
// no file is written and the default stays.
static const char* const default_file = "certs/default.pem";

static str bio_text(BIO* bio)
{
    // Points into the BIO's own memory, so it is not freed here and ends with the BIO.
    char* data = nullptr;
    long length = BIO_get_mem_data(bio, &data);
    return length > 0 ? str(data, (int)length) : str();
}

static bool add_extension(X509* x, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Issuer and subject are both x because the certificate signs itself. The "hash" key
    // identifier is computed from the public key in x, so that key must be set first.
    X509V3_set_ctx(&context, x, x, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        return false;
    bool ok = X509_add_ext(x, extension, -1) == 1;
    // X509_add_ext stores a copy, so the extension is freed whether or not adding worked.
    X509_EXTENSION_free(extension);
    return ok;
}

// The certificate's host name: the system's, else "localhost".
static std::string host_name()
{
    char name[256] = "";
    // The last byte is kept out of the call and stays zero, so a truncated name is still
    // terminated.
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == 0)
        return "localhost";
    return name;
}

// Each step runs only while ok holds, so the first failure skips the rest and x is freed at the
// end. On success the caller owns x.
static X509* make_certificate(EVP_PKEY* key, const std::string& host)
{
    X509* x = X509_new();
    if (!x)
        return nullptr;
    // The version field counts from zero: 2 means X.509 v3, which extensions require.
    bool ok = X509_set_version(x, 2) == 1;
    BIGNUM* serial = BN_new();
    // At most 127 bits keep the serial positive and within 16 bytes, below the 20 that RFC 5280
    // allows.
    ok = ok && serial && BN_rand(serial, 127, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1 &&
         BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(x)) != nullptr;
    BN_free(serial);
    // Starting an hour back lets peers whose clocks run slightly behind accept the certificate at
    // once; it ends 3650 days from now.
    ok = ok && X509_gmtime_adj(X509_getm_notBefore(x), -3600) && X509_time_adj_ex(X509_getm_notAfter(x), 3650, 0, nullptr);
    ok = ok && X509_set_pubkey(x, key) == 1;
    X509_NAME* name = X509_get_subject_name(x);
    ok = ok && X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, (const unsigned char*)host.c_str(), -1, -1, 0) == 1 &&
         X509_set_issuer_name(x, name) == 1;
    // The last entry is "IP:" followed by the IPv6 address "::1".
    std::string names = "DNS:" + host + ",DNS:localhost,IP:127.0.0.1,IP:::1";
    ok = ok && add_extension(x, NID_basic_constraints, "critical,CA:FALSE") &&
         add_extension(x, NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
         add_extension(x, NID_ext_key_usage, "serverAuth,clientAuth") &&
         add_extension(x, NID_subject_key_identifier, "hash") &&
         add_extension(x, NID_subject_alt_name, names.c_str());
    // Signed last, because the signature covers every field set above. X509_sign returns the
    // signature size, hence the test against 0.
    ok = ok && X509_sign(x, key, EVP_sha256()) > 0;
    if (ok)
        return x;
    X509_free(x);
    return nullptr;
}

// The certificate and its key as PEM ("CERTIFICATE", then "RSA PRIVATE KEY",
// the form the own engine reads too); empty on failure.
static str certificate_pem(X509* x, EVP_PKEY* key)
{
    str text;
    BIO* bio = BIO_new(BIO_s_mem());
    OSSL_ENCODER_CTX* encoder =
        OSSL_ENCODER_CTX_new_for_pkey(key, OSSL_KEYMGMT_SELECT_KEYPAIR, "PEM", "type-specific", nullptr);
    if (bio && encoder && PEM_write_bio_X509(bio, x) == 1 && OSSL_ENCODER_to_bio(encoder, bio) == 1)
        text = bio_text(bio);
    OSSL_ENCODER_CTX_free(encoder);
    BIO_free(bio);
    return text;
}

// Writes the text into a new file readable by the owner only.
static bool write_private_file(const char* path, const str& text)
{
    // O_EXCL makes the call fail on an existing file instead of overwriting it, and mode 0600
    // applies from creation, before any key byte is written.
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const char* p = text.data();
    int left = text.length();
    while (left > 0) {
        // write may accept only part of the text, so the loop goes on with the remainder.
        ssize_t n = write(fd, p, (size_t)left);
        if (n <= 0)
            break;
        p += n;
        left -= (int)n;
    }
    bool ok = left == 0 && fsync(fd) == 0;
    close(fd);
    // A partial file left behind would make file_exists true at the next start and keep a new
    // certificate from being made.
    if (!ok)
        unlink(path);
    return ok;
}

// A new key and its certificate as PEM text; empty on failure.
static str made_certificate_text(const std::string& host)
{
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* x = key ? make_certificate(key, host) : nullptr;
    str text = x ? certificate_pem(x, key) : str();
    X509_free(x);
    EVP_PKEY_free(key);
    // Errors left in the thread's OpenSSL queue could be mistaken for those of a later TLS call.
    ERR_clear_error();
    return text;
}

bool replace_builtin_default_certificate()
{
    certificate current = get_certificate(certificate::c_domain, str());
    certificate builtin;
    load_pem(builtin, certificate::c_default, builtin_certificate_text, str());
    // Only the first certificate of each chain is compared; if either chain is empty the default
    // is kept.
    if (current.chain.empty() || builtin.chain.empty() || current.chain.front() != builtin.chain.front())
        return false;
    std::string host = host_name();
    str text = made_certificate_text(host);
    if (text.empty())
        return false;
    certificate made;
    load_pem(made, certificate::c_domain, text, text);
    set_default_certificate(made);
    if (log_enabled(0, 3))
        log_message(0, 3, str::format("Serving a certificate made for this run (CN %s) instead of the built-in one",
                                      host.c_str()),
                    str::null);
    return true;
}

// False means either that the file was already there or that making it failed; only the failure is
// logged.
bool make_installation_certificate()
{
    if (file_exists(default_file))
        return false;
    make_directories(default_file);
    std::string host = host_name();
    str text = made_certificate_text(host);
    bool written = !text.empty() && write_private_file(default_file, text);
    if (!written) {
        if (log_enabled(0, 1))
            log_message(0, 1, "Could not make a certificate for this installation in certs/default.pem", str::null);
        return false;
    }
    if (log_enabled(0, 3))
        log_message(0, 3,
                    str::format("Made a new certificate for this installation in certs/default.pem (RSA 2048, "
                                "sha256, CN %s)",
                                host.c_str()),
                    str::null);
    return true;
}
