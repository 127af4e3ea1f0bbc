// pac_conf_scripts.js: placeholder until its content lands.
