# The notice's road goes on into the launcher's option scanner; the ANSI code
# page is modelled by the unit tests' code page 1252.
add_fuzz_target(fuzz_agent_reply fuzz_agent_reply.cpp agent_core common options)
target_include_directories(fuzz_agent_reply PRIVATE ${CMAKE_SOURCE_DIR}/tests/unit/agent)
