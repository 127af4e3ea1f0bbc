# The programs that read the built-in zones (the product reads them through
# the built-in file store) link the generated zone text itself.
pbx_bench_peer(timezone_bench timezones_builtin)
pbx_bench_peer(service_flags_bench timezones_builtin)
