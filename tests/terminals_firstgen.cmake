# First-generation terminals: register record, channel grid, terminal list.
gx_test(tst_singleregister terminals/tst_singleregister.cpp)
