# Parameter pages: field behaviours that programs trigger, display formats.
gx_test(tst_pagefields ui/tst_pagefields.cpp)
target_link_libraries(tst_pagefields PRIVATE gx90_ui)
# Every table that names controls names controls of the window.
gx_test(tst_fieldnames ui/tst_fieldnames.cpp)
target_link_libraries(tst_fieldnames PRIVATE gx90_ui)
