find_package(LibXml2 REQUIRED)
pbx_bench_peer(corebus_bench LibXml2::LibXml2)
