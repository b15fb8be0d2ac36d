# The history chart: series taken from the history grid, and the chart window over it.
gx_test(tst_historyseries ui/tst_historyseries.cpp)
gx_test(tst_historychart ui/tst_historychart.cpp)
target_link_libraries(tst_historychart PRIVATE gx90_chart)
