# Records: the CSV export of the record grids.
gx_test(tst_csvexport records/tst_csvexport.cpp)
