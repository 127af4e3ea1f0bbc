# The ACD statistics benchmark reads the built-in zones, as the daemon does at start.
pbx_bench_peer(acd_statistics_bench timezones_builtin)
