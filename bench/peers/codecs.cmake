# spandsp: the G.711, G.722, G.726 and GSM peers of codecs_bench.
pbx_bench_peer(codecs_bench spandsp)
