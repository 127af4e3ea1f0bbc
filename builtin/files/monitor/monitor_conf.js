// monitor/monitor_conf.js: placeholder until its content lands.
