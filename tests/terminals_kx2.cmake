# Second-generation terminals: KX-TH records, KX-RS settings, the read of all terminals.
gx_test(tst_kx2 terminals/tst_kx2.cpp)
