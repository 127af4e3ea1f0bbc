// pac_trunks_scripts.js: placeholder until its content lands.
