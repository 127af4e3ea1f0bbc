# The wake-up schedule benchmark reads the built-in zones, as the daemon does at start.
pbx_bench_peer(scheduled_calls_bench timezones_builtin)
