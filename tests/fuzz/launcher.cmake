# The configuration scan, and the reading of lines below it.
add_fuzz_target(fuzz_config_scan fuzz_config_scan.cpp launcher_core)
