// monitor/monitor_grid.js: placeholder until its content lands.
