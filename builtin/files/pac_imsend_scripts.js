// pac_imsend_scripts.js: placeholder until its content lands.
