// pac_queue_scripts.js: placeholder until its content lands.
