// security/builtin_certificate.h -- the PEM texts compiled into the program:
// the default certificate chain with its key, and the authority that issued it.
// Owns:    the three texts (read-only, built before main).
// Lock:    none.  Runs on: start-up.
#pragma once

// The server certificate followed by its issuing authority, CRLF line ends.
extern const char builtin_certificate_text[];
// The "RSA PRIVATE KEY" block (PKCS#1) of the server certificate.
extern const char builtin_key_text[];
// The authority certificate alone: the rows an empty certificates table gets.
extern const char builtin_authority_text[];
