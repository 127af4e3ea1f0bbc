find_package(OpenSSL REQUIRED)
pbx_bench_peer(security_bench OpenSSL::Crypto)
