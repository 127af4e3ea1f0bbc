find_package(OpenSSL REQUIRED)
pbx_bench_peer(security_bench OpenSSL::Crypto)
pbx_bench_peer(digest_bench OpenSSL::Crypto)
