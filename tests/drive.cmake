# The scenario driver itself: its help lists the commands, and a file with an
# unknown command fails at that command's line.
add_test(NAME drive_help COMMAND gx90drive --help)
set_tests_properties(drive_help PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  PASS_REGULAR_EXPRESSION "expect-cell GRID ROW COL TEXT +the cell's text")
add_test(NAME drive_unknown_verb COMMAND gx90drive ${CMAKE_CURRENT_SOURCE_DIR}/drive/unknown_verb.scn)
set_tests_properties(drive_unknown_verb PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  PASS_REGULAR_EXPRESSION "FAIL unknown_verb.scn:4: unknown command frobnicate")
