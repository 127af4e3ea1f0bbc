// verify_extension.js: placeholder until its content lands.
