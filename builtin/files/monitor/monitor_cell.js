// monitor/monitor_cell.js: placeholder until its content lands.
