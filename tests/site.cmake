# The site file: written and read back byte for byte, its refusals, and the
# differences between two sites.
gx_test(tst_sitefile site/tst_sitefile.cpp)
target_link_libraries(tst_sitefile PRIVATE gx90_site)
