// security/certificate_store.cpp -- the process-wide certificate store and the
// default certificate.
// Owns:    certificate::certmap and certificate::m.
// Lock:    certificate::m, held for the map access and the copy only.
// Runs on: start-up, the SIP threads, the web connection and worker threads.
#include <atomic>

#include "runtime/files.h"
#include "runtime/log.h"
#include "security/builtin_certificate.h"
#include "security/certificate.h"
#include "security/certificate_parts.h"

std::map<str, certificate> certificate::certmap;
mutex certificate::m;
static std::atomic<int> store_generation{0};

int certificate_store_generation()
{
    return store_generation.load();
}

std::list<std::list<str>> certificate_chains_of_kind(const str& kind)
{
    std::list<std::list<str>> chains;
    str prefix = str::format("%s ", kind);
    certificate::m.lock();
    for (const auto& entry : certificate::certmap) {
        if (entry.first.left(prefix.length()) == prefix)
            chains.push_back(entry.second.chain);
    }
    certificate::m.unlock();
    return chains;
}

static str store_key(const str& kind, const str& name)
{
    return str::format("%s %s", kind, name.to_lower());
}

certificate add_certificate(const str& kind, const str& name, const str& certificate_text, const str& key_text)
{
    certificate cert;
    load_pem(cert, certificate::c_default, certificate_text, key_text);
    str key = store_key(kind, name);
    certificate::m.lock();
    certificate::certmap[key] = cert;
    store_generation++;
    certificate::m.unlock();
    return cert;
}

void remove_certificate(const str& kind, const str& name)
{
    str key = store_key(kind, name);
    certificate::m.lock();
    certificate::certmap.erase(key);
    store_generation++;
    certificate::m.unlock();
}

bool has_certificate(const str& kind, const str& name)
{
    str key = store_key(kind, name);
    certificate::m.lock();
    bool found = certificate::certmap.count(key) != 0;
    certificate::m.unlock();
    return found;
}

certificate get_certificate(const str& kind, const str& name)
{
    str key = store_key(kind, name);
    certificate result;
    certificate::m.lock();
    auto it = certificate::certmap.find(key);
    if (it != certificate::certmap.end())
        result = it->second;
    else if (kind == certificate::c_domain) {
        it = certificate::certmap.find(certificate::c_default);
        if (it != certificate::certmap.end())
            result = it->second;
    }
    certificate::m.unlock();
    return result;
}

// The chain's first certificate carries the public half of the private key.
static bool usable_with_key(const certificate& cert)
{
    return !cert.modulus.empty() && !cert.key_modulus.empty() && !cert.private_exponent.empty() &&
           strip_leading_zeros(cert.key_modulus) == cert.modulus;
}

static const str default_file("certs/default.pem");

void install_default_certificate()
{
    certificate cert;
    str text = read_file(default_file, true);
    if (!text.empty()) {
        load_pem(cert, certificate::c_domain, text, text);
        if (!usable_with_key(cert)) {
            if (log_enabled(0, 1))
                log_message(0, 1, "certs/default.pem holds no certificate with its RSA private key; using the built-in certificate", str::null);
            cert = certificate();
        } else if (log_enabled(0, 4)) {
            log_message(0, 4, str::format("Default certificate %s from certs/default.pem", cert.host_name()),
                        str::null);
        }
    }
    if (cert.chain.empty())
        load_pem(cert, certificate::c_domain, builtin_certificate_text, builtin_key_text);
    set_default_certificate(cert);
}

void set_default_certificate(const certificate& cert)
{
    certificate::m.lock();
    certificate::certmap[certificate::c_default] = cert;
    store_generation++;
    certificate::m.unlock();
}
