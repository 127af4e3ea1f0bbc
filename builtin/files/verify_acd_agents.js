// verify_acd_agents.js: placeholder until its content lands.
