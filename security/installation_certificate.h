// security/installation_certificate.h -- the default certificate made for
// this installation at its first start.
// Owns:    nothing.  Lock: none.  Runs on: the main thread at start-up.
#pragma once

// When certs/default.pem does not exist: makes an RSA 2048 key and a
// sha256 self-signed certificate for it (CN the host name; subjectAltName
// the host name, "localhost", 127.0.0.1 and ::1) and writes both into
// certs/default.pem, readable by the owner only; logs that it did. True
// when it made the file. install_default_certificate reads it afterwards.
bool make_installation_certificate();
// When the default certificate is still the built-in one (certs/default.pem
// could not be made or holds no usable chain and key): serves a certificate
// made now instead, for this run only, and logs it; the file stays as it is.
// True when it replaced the default.
bool replace_builtin_default_certificate();
