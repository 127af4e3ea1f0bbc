// monitor/monitor_wac.js -- nothing yet: the monitor and wac.htm share their
// scripts under wac/js/ (state, long poll, controls), loaded by both pages.
