// verify_service_flag.js: placeholder until its content lands.
