// pac_csta_scripts.js: placeholder until its content lands.
