# The command line: its fields against the window's, and gx90cli itself
# against gx90sim over pseudo-terminals.
gx_test(tst_tablefields cli/tst_tablefields.cpp)
target_link_libraries(tst_tablefields PRIVATE gx90_cli)

gx_test(tst_gx90cli cli/tst_gx90cli.cpp)
target_compile_definitions(tst_gx90cli PRIVATE GX90CLI_PATH="$<TARGET_FILE:gx90cli>" GX90SIM_PATH="$<TARGET_FILE:gx90sim>")
add_dependencies(tst_gx90cli gx90cli gx90sim)
# The gateway log, its spool and the settings (a team server named there) are the test's own, not the user's.
set_tests_properties(tst_gx90cli PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_DATA_HOME=${CMAKE_CURRENT_BINARY_DIR}/cli-data;XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/cli-config")

gx_test(tst_options cli/tst_options.cpp)
target_link_libraries(tst_options PRIVATE gx90_cli)

# The command line's record reads on virtual time.
gx_test(tst_clireads cli/tst_clireads.cpp)
target_link_libraries(tst_clireads PRIVATE gx90_cli)
gx_test(tst_session cli/tst_session.cpp)
target_link_libraries(tst_session PRIVATE gx90_cli)
# Whole installations read, compared and written over the simulator on virtual time.
gx_test(tst_sitesession cli/tst_sitesession.cpp)
target_link_libraries(tst_sitesession PRIVATE gx90_cli)
