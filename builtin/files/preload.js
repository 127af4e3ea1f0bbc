// preload.js: placeholder until its content lands.
