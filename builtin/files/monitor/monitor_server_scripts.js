// monitor/monitor_server_scripts.js: placeholder until its content lands.
