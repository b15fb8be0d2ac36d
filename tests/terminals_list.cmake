# The terminal list, the current values and the terminal profile.
gx_test(tst_terminallist terminals/tst_terminallist.cpp)
gx_test(tst_valuedrift sim/tst_valuedrift.cpp)
gx_test(tst_terminalprofile profiles/tst_terminalprofile.cpp)
target_compile_definitions(tst_terminalprofile PRIVATE PROFILE_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/profiles/fixtures")
