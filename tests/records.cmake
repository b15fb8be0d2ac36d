# Records: the CSV export of the record grids, the record slot's display forms, grid updates.
gx_test(tst_csvexport records/tst_csvexport.cpp)
gx_test(tst_recordslot records/tst_recordslot.cpp)
gx_test(tst_recordgrid records/tst_recordgrid.cpp)
