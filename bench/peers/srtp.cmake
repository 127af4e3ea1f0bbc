# libsrtp2: the peer of the SRTP benchmarks.
pbx_bench_peer(srtp_bench srtp2)
