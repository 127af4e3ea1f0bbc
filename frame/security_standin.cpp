// frame/security_standin.cpp -- stand-in for the security subsystem
// (security/: AES tables, the certificate store and its built-in default)
// until it lands; its aes_init_tables, load_certs_directory and
// install_default_certificate replace this file. No certificate is loaded.
#include "frame/neighbour_services.h"

void aes_init_tables()
{
    standin_called("aes_init_tables");
}

void load_certs_directory()
{
    standin_called("load_certs_directory");
}

void install_default_certificate()
{
    standin_called("install_default_certificate");
}
