// monitor/monitor_prototype.js -- nothing yet: the monitor uses no script
// library; its helpers are in monitor_util.js and wac/js/framework.js.
