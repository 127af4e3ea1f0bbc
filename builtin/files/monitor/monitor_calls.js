// monitor/monitor_calls.js: placeholder until its content lands.
