// monitor/monitor_dragdrop.js -- nothing yet: moving a call from tile to
// tile needs the call controls, which the server does not carry out yet.
