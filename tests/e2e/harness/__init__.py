"""Helpers of the end-to-end tests: Wine environment, UI driver, scripted
server and client process (the fixtures in ../conftest.py put them together);
the reference server for the journeys (molan_server), the steps a user takes
in the client on the way to what a test checks (client_steps) and the client's
remembered settings file (config_file)."""
