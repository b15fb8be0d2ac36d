# The gateway log: SQLite in every run; PostgreSQL when scripts/test has
# started a server and named it in GX90_PG_TEST (tst_gatelog_pg skips otherwise).
gx_test(tst_gatelog gatelog/tst_gatelog.cpp)
set_tests_properties(tst_gatelog PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GX90_PG_TEST=")
add_test(NAME tst_gatelog_pg COMMAND tst_gatelog appendOnly firstSchemaMigrates pushRepeatedAndCutShort
  serverVanishesMidPush teamPushToServer twoStationsAtOnce)
set_tests_properties(tst_gatelog_pg PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GX90_PG_ONLY=1" TIMEOUT 300)
# When a station pushes to its team server by itself, on virtual time, and the window doing it.
gx_test(tst_teampush gatelog/tst_teampush.cpp)
set_tests_properties(tst_teampush PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_DATA_HOME=${CMAKE_CURRENT_BINARY_DIR}/teampush-data")
# No device password anywhere the log keeps, after the window changed one.
gx_test(tst_logsecrets gatelog/tst_logsecrets.cpp)
