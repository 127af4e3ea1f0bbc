// net/http_client_tls_standin.cpp -- stand-in for the start of an HTTPS
// session until the TLS handshake (tls::start_client) is built: the TLS
// session cannot yet send a ClientHello, so every HTTPS job ends with status 0.
// The handshake's start_client replaces the body of this function.
#include "frame/neighbour_services.h"
#include "net/http_client.h"

bool http_client_start_tls(tls&)
{
    standin_called("tls::start_client");
    return false;
}
