find_package(GnuTLS REQUIRED)
pbx_bench_peer(tls_handshake_bench GnuTLS::GnuTLS)
