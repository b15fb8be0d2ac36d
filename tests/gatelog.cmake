# The gateway log: SQLite in every run; PostgreSQL when scripts/test has
# started a server and named it in GX90_PG_TEST (tst_gatelog_pg skips otherwise).
gx_test(tst_gatelog gatelog/tst_gatelog.cpp)
set_tests_properties(tst_gatelog PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GX90_PG_TEST=")
add_test(NAME tst_gatelog_pg COMMAND tst_gatelog appendOnly firstSchemaMigrates pushRepeatedAndCutShort
  serverVanishesMidPush twoStationsAtOnce)
set_tests_properties(tst_gatelog_pg PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GX90_PG_ONLY=1" TIMEOUT 300)
