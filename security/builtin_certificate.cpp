// security/builtin_certificate.cpp -- the built-in default certificate chain,
// its private key, and the built-in authority certificate.
// Owns:    the three PEM texts (read-only, built before main).
// Lock:    none; never written.
// Runs on: start-up (install_default_certificate, load_certificate_table).
//
// The chain is a version 1 server certificate (serial 1, CN "pbx.invalid")
// followed by the version 3 authority that issued it (CN "PBX Built-in
// Authority", basicConstraints CA). Both are sha1WithRSAEncryption over 1024-bit
// keys and valid from 2025-01-01 to 2054-12-31. The authority's private key was
// discarded after signing; only the server key is here. Since every copy of the
// program carries this key, it protects nothing: an operator replaces it with
// certs/default.pem (see install_default_certificate) or per domain through the
// certificates table.
#include "security/builtin_certificate.h"

// The authority certificate, written once and used twice below.
#define BUILTIN_AUTHORITY_PEM \
    "-----BEGIN CERTIFICATE-----\r\n" \
    "MIIC+zCCAmSgAwIBAgIBATANBgkqhkiG9w0BAQUFADCBlzELMAkGA1UEBhMCVVMx\r\n" \
    "FjAUBgNVBAgTDU1hc3NhY2h1c2V0dHMxDzANBgNVBAcTBkJvc3RvbjEfMB0GA1UE\r\n" \
    "ChMWUEJYIEJ1aWx0LWluIEF1dGhvcml0eTEfMB0GA1UEAxMWUEJYIEJ1aWx0LWlu\r\n" \
    "IEF1dGhvcml0eTEdMBsGCSqGSIb3DQEJARYOY2FAcGJ4LmludmFsaWQwIBcNMjUw\r\n" \
    "MTAxMDAwMDAwWhgPMjA1NDEyMzEyMzU5NTlaMIGXMQswCQYDVQQGEwJVUzEWMBQG\r\n" \
    "A1UECBMNTWFzc2FjaHVzZXR0czEPMA0GA1UEBxMGQm9zdG9uMR8wHQYDVQQKExZQ\r\n" \
    "QlggQnVpbHQtaW4gQXV0aG9yaXR5MR8wHQYDVQQDExZQQlggQnVpbHQtaW4gQXV0\r\n" \
    "aG9yaXR5MR0wGwYJKoZIhvcNAQkBFg5jYUBwYnguaW52YWxpZDCBnzANBgkqhkiG\r\n" \
    "9w0BAQEFAAOBjQAwgYkCgYEAtq+ZUSnf7rcbmMowHIXn7HX3HZcsW6AA/pNzMp9x\r\n" \
    "1I8V64ugeUbxQ0yYjSKeI4n5atZ/d7AlpWvaKFOMCx7h+r4FniobsDO1fP6gj75C\r\n" \
    "lNnQgI6QgpICknR9wteNFVZkqlrA635wZYqQ5S9Mklzs76gpPc4XKGUMswc97URn\r\n" \
    "VAUCAwEAAaNTMFEwHQYDVR0OBBYEFCOhernqSLEKO8d5pqiI3BlZ8LzYMB8GA1Ud\r\n" \
    "IwQYMBaAFCOhernqSLEKO8d5pqiI3BlZ8LzYMA8GA1UdEwEB/wQFMAMBAf8wDQYJ\r\n" \
    "KoZIhvcNAQEFBQADgYEAGge5nZDKR01MewlM5clxVrfrvbnol9VkjSfO18aH5DLw\r\n" \
    "vAQb6n297pd/wasuU4zTv6YSOPfNbMHGrF/+5OgujywSF5cos/zgkHDz1rxajGeV\r\n" \
    "QqbGdi6gsdqEK5etpbYwxCzz4SBxo4Vpza9/oUtaMLtDR+vxVfF/AQmIQ8CpStQ=\r\n" \
    "-----END CERTIFICATE-----\r\n"

const char builtin_certificate_text[] =
    "-----BEGIN CERTIFICATE-----\r\n"
    "MIIChTCCAe4CAQEwDQYJKoZIhvcNAQEFBQAwgZcxCzAJBgNVBAYTAlVTMRYwFAYD\r\n"
    "VQQIEw1NYXNzYWNodXNldHRzMQ8wDQYDVQQHEwZCb3N0b24xHzAdBgNVBAoTFlBC\r\n"
    "WCBCdWlsdC1pbiBBdXRob3JpdHkxHzAdBgNVBAMTFlBCWCBCdWlsdC1pbiBBdXRo\r\n"
    "b3JpdHkxHTAbBgkqhkiG9w0BCQEWDmNhQHBieC5pbnZhbGlkMCAXDTI1MDEwMTAw\r\n"
    "MDAwMFoYDzIwNTQxMjMxMjM1OTU5WjB8MQswCQYDVQQGEwJVUzEWMBQGA1UECBMN\r\n"
    "TWFzc2FjaHVzZXR0czEPMA0GA1UEBxMGQm9zdG9uMQwwCgYDVQQKEwNQQlgxFDAS\r\n"
    "BgNVBAMTC3BieC5pbnZhbGlkMSAwHgYJKoZIhvcNAQkBFhFhZG1pbkBwYnguaW52\r\n"
    "YWxpZDCBnzANBgkqhkiG9w0BAQEFAAOBjQAwgYkCgYEAzqRKlu1cOBnQrrf8t+Ts\r\n"
    "Ae5MumxFuiFHbucIx8NsP2eJcfCnRicVuh5Ub641Yp9ZZnnx6zVvuDYxP6D+s+fV\r\n"
    "ywWE3plHn3RunPA5fRD8T2nnPQQa7XgxhovCXr/RjyotPXocNPmRKy7sE3vl2aGS\r\n"
    "KxD+YryjN8NanJSAmcGs8CkCAwEAATANBgkqhkiG9w0BAQUFAAOBgQBkkYrcHR7z\r\n"
    "cfrf8IYBmo2pGkzKgwz8YlkQADqQxmfSs0bRI7UV6QKO5gPVLdRjs+R+HHHh0J3z\r\n"
    "xkOaOtK8SnE4nnv65iwtFwJQsBx3DNBwMWQDNmK47Zw+JgLSuzBYYyhTTu2ARAPh\r\n"
    "XETjYUmJ4Fvoj4M4AFTKRonYddON5s759g==\r\n"
    "-----END CERTIFICATE-----\r\n"
    BUILTIN_AUTHORITY_PEM;

const char builtin_key_text[] =
    "-----BEGIN RSA PRIVATE KEY-----\r\n"
    "MIICXQIBAAKBgQDOpEqW7Vw4GdCut/y35OwB7ky6bEW6IUdu5wjHw2w/Z4lx8KdG\r\n"
    "JxW6HlRvrjVin1lmefHrNW+4NjE/oP6z59XLBYTemUefdG6c8Dl9EPxPaec9BBrt\r\n"
    "eDGGi8Jev9GPKi09ehw0+ZErLuwTe+XZoZIrEP5ivKM3w1qclICZwazwKQIDAQAB\r\n"
    "AoGAQ2ZS7ed9rM6+wj5Ar7p7QCX54NRv6cXxBrtUodOb+xJKQl+8L6WP8KTz5Xls\r\n"
    "8D4JauNbhNxpFCyY46gfa46yrG8O6SGYguH0tITdpsTQ/ECmLDqyMHOr3/Edrx1U\r\n"
    "yInYKo/9cXSRkZg+ScDfhl9dG9wX/oMkYj2M0dTaDdL/pgECQQD6I7/TWX1sv6/x\r\n"
    "xS+MjeZdi0Q3RtTHMU8Qhha/ylmLIUj+6qAvF8+7+nHNWjISfGVuvOCHOY6S7KxW\r\n"
    "9jZ6r3OHAkEA03uoKASwqL38ZnnpdrvPiy42fYSiM7o7u6Wq7x6EM1mBy/XHi5Zo\r\n"
    "vqJHP64PC5gg7L+oNP6snXh8GcHss6rKzwJBAIueEKADP0LH64jjKxskyQRFi5ne\r\n"
    "6z0ThLIQZfo/E6PYvEms5CPlAopFy+d3BKPU0zjwK9LOiYnwmHEhlF7+N1kCQQCq\r\n"
    "tfjJRO/tZl7lwacpRvWDnewyaewc4UnycQqINxPz916E64MGNIWczJXC25gdfdGm\r\n"
    "CheXn7Rq8KUMjbOqXEWVAkA0xN4QJ59pWBAoR9wjp3NaZpncXyO2TvtM1WsDd2ld\r\n"
    "A9tXW0tw6McHSgFA+WrxdVrqjRbbZEQc6d/gAmMDZeIu\r\n"
    "-----END RSA PRIVATE KEY-----\r\n";

const char builtin_authority_text[] = BUILTIN_AUTHORITY_PEM;
