# Base: the code page every text crosses to the device, profiles and CSV files.
gx_test(tst_codepage base/tst_codepage.cpp)
# Where the files the program writes for the user go.
gx_test(tst_appfolders base/tst_appfolders.cpp)
