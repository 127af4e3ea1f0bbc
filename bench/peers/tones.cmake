# spandsp: the DTMF receiver that is the peer of our detector in tones_bench.
pbx_bench_peer(tones_bench spandsp)
