# The commissioning report, rendered and read back by poppler-utils' pdftotext.
gx_test(tst_sitereport report/tst_sitereport.cpp)
target_link_libraries(tst_sitereport PRIVATE gx90_report)
