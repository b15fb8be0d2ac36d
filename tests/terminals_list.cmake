# The terminal list, the current values and the terminal profile.
gx_test(tst_terminallist terminals/tst_terminallist.cpp)
