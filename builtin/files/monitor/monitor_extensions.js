// monitor/monitor_extensions.js: placeholder until its content lands.
