find_package(LibXml2 REQUIRED)
pbx_bench_peer(xml_bench LibXml2::LibXml2)
