# The command line: its fields against the window's, and gx90cli itself
# against gx90sim over pseudo-terminals.
gx_test(tst_tablefields cli/tst_tablefields.cpp)
target_link_libraries(tst_tablefields PRIVATE gx90cli_lib)
