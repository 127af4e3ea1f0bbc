// Test-only: certificate chains and keys made with the openssl tool in a
// temporary directory. Names are PrintableStrings (string_mask = default), as
// the certificate code reads common names of that type only.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "runtime/str.h"
#include "security/pem.h"
#include "tool_helpers.h"

namespace sec_test {

struct cert_fixtures {
    temp_dir dir;

    std::string path(const std::string& name) const { return dir.file(name); }

    void openssl(const std::string& args)
    {
        int status = 0;
        std::string out = run("cd '" + dir.path + "' && openssl " + args + " 2>&1", &status);
        ASSERT_EQ(status, 0) << "openssl " << args << "\n" << out;
    }

    void write_text(const std::string& name, const std::string& text)
    {
        write_bytes(path(name), str(text.data(), (int)text.size()));
    }

    // The size of the keys made without one given: libssl's peers want 2048.
    int key_bits = 1024;

    // An RSA key in the PKCS#1 "RSA PRIVATE KEY" form.
    void make_key(const std::string& name, int bits = 0)
    {
        openssl("genrsa -traditional -out " + name + ".key " + std::to_string(bits ? bits : key_bits));
    }

    // An empty cn leaves the common name out of the subject.
    void write_subject_config(const std::string& name, const std::string& cn)
    {
        write_text(name + ".cnf", "[req]\ndistinguished_name = dn\nstring_mask = default\nprompt = no\n"
                                  "[dn]\nC = US\nO = Test\nOU = Unit " + name + "\n" +
                                  (cn.empty() ? "" : "CN = " + cn + "\n"));
    }

    // A self-signed version 3 authority with basicConstraints CA.
    void make_authority(const std::string& name, const std::string& cn, const std::string& md = "sha1",
                        int days = 3650)
    {
        make_key(name);
        write_subject_config(name, cn);
        write_text(name + ".ext", "basicConstraints = critical,CA:true\nsubjectKeyIdentifier = hash\n");
        openssl("req -new -key " + name + ".key -config " + name + ".cnf -out " + name + ".csr");
        openssl("x509 -req -in " + name + ".csr -signkey " + name + ".key -" + md + " -days " +
                std::to_string(days) + " -set_serial 1 -extfile " + name + ".ext -out " + name + ".crt");
    }

    // A certificate for cn signed by issuer. extensions: the lines of an
    // extension file (empty: a version 1 certificate).
    void make_signed(const std::string& name, const std::string& cn, const std::string& issuer,
                     const std::string& md = "sha1", int days = 365, const std::string& extensions = "")
    {
        make_key(name);
        write_subject_config(name, cn);
        openssl("req -new -key " + name + ".key -config " + name + ".cnf -out " + name + ".csr");
        std::string ext;
        if (!extensions.empty()) {
            write_text(name + ".ext", extensions);
            ext = " -extfile " + name + ".ext";
        }
        openssl("x509 -req -in " + name + ".csr -CA " + issuer + ".crt -CAkey " + issuer + ".key -" + md +
                " -days " + std::to_string(days) + " -set_serial 7" + ext + " -out " + name + ".crt");
    }

    str pem(const std::string& name) const { return read_bytes(path(name)); }

    str der(const std::string& name)
    {
        std::list<str> blocks = pem_blocks(pem(name + ".crt"), "BEGIN CERTIFICATE", "END CERTIFICATE");
        return blocks.empty() ? str() : blocks.front();
    }
};

} // namespace sec_test
